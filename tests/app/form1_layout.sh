# Where the window's controls are, in the window's own coordinates, as its
# design places them (a 353 by 501 client area; "Randomize" at 272,8, 75 by
# 25). Sourced by the scripts that click them.
form1_width=353
form1_height=501
randomize_left=272
randomize_top=8
randomize_width=75
randomize_height=25
# The middle of the button, where a user clicks.
randomize_x=$((randomize_left + randomize_width / 2))
randomize_y=$((randomize_top + randomize_height / 2))
