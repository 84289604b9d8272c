// What reading an entry gives: a value, or a refusal with the reason the
// feedback line shows.
#pragma once

#include <string>
#include <utility>

// What a step made of an entry: taken, or refused with the reason the
// feedback line shows (the prompt, the step and the typed text stay).
class [[nodiscard]] TResult {
 public:
  static TResult Taken() { return {}; }
  static TResult Refused(std::string reason) {
    TResult result;
    result.refused_ = true;
    result.reason_ = std::move(reason);
    return result;
  }
  bool IsRefused() const { return refused_; }
  const std::string& Reason() const { return reason_; }

 private:
  bool refused_ = false;
  std::string reason_;
};

// A value read from an entry, or the refusal saying why there is none.
template <typename T>
class [[nodiscard]] TReading {
 public:
  TReading(T value) : value_(std::move(value)) {}
  TReading(TResult refusal) : refusal_(std::move(refusal)) {}
  explicit operator bool() const { return !refusal_.IsRefused(); }
  const T& operator*() const { return value_; }
  const T* operator->() const { return &value_; }
  const TResult& Refusal() const { return refusal_; }

 private:
  T value_{};
  TResult refusal_;
};

struct TPoint {
  double x = 0;
  double y = 0;
};
