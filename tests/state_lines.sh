# The state file's lines, counted from 1 as the form numbers them (TStateLine
# in window/Unit1.h): the window bounds, the interpreter's fields, then the
# 40 argument slots. Sourced by the script tests.
# shellcheck disable=SC2034  # each script uses the names it needs
state_left=1 state_top=2 state_width=3 state_height=4 state_mode=5 state_step=6
state_last_mode=7 state_base_x=8 state_base_y=9 state_color=10 state_line_type=11
state_line_width=12 state_first_arg=13

# state_lines FILE FIRST LAST: lines FIRST to LAST of FILE, each with its CR LF.
state_lines() { sed -n "$2,$3p" "$1"; }
