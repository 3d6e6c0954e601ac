# Draws one writer pass of a traced run (rwdemo_lock_timeline) as lanes: one
# per reader and one for the writer, time running left to right.
#
#   gnuplot -e "data='timeline.dat'; out='timeline.png'; asks=..; ends=..; \
#               window=..; subtitle='..'" bench/lock_timeline.gp
#
# asks, ends and window are in microseconds from the window's start.
set terminal pngcairo size 1100,620 font "DejaVu Sans,10"
set output out
set title "Ten readers and the writer on the store's lock\n{/*0.85 ".subtitle."}"
set xlabel "time (µs)"
set xrange [0:window]
set yrange [-0.7:10.9]
set ytics ("Writer" 10, "Reader#0" 0, "Reader#1" 1, "Reader#2" 2, "Reader#3" 3, \
           "Reader#4" 4, "Reader#5" 5, "Reader#6" 6, "Reader#7" 7, "Reader#8" 8, "Reader#9" 9)
set grid xtics lc rgb "#dddddd"
set key below horizontal maxrows 2 width 2
set style fill solid 1.0 noborder
set arrow 1 from asks, graph 0 to asks, graph 1 nohead lw 1.5 dt 2 lc rgb "#c0392b"
set label 1 "writer asks " at asks, graph 1.025 right tc rgb "#c0392b"
set arrow 2 from ends, graph 0 to ends, graph 1 nohead lw 1.5 dt 3 lc rgb "#555555"
set label 2 " writer ends" at ends, graph 1.025 left tc rgb "#555555"
plot data index 0 using (($2+$3)/2):1:(($3-$2)/2):(0.12) with boxxyerror \
       lc rgb "#bbbbbb" title "waiting (for the lock, then for a CPU)", \
     data index 1 using (($2+$3)/2):1:(($3-$2)/2):(0.35) with boxxyerror \
       lc rgb "#2e6fbd" title "reading", \
     data index 2 using (($2+$3)/2):1:(($3-$2)/2):(0.12) with boxxyerror \
       lc rgb "#f2c14e" title "waiting, asked after the writer", \
     data index 3 using (($2+$3)/2):1:(($3-$2)/2):(0.35) with boxxyerror \
       lc rgb "#e07b00" title "reading, admitted in the batch", \
     data index 4 using 2:1 with points pt 7 ps 1.1 lc rgb "#e07b00" \
       title "batch reader running with its token", \
     data index 5 using (($2+$3)/2):1:(($3-$2)/2):(0.12) with boxxyerror \
       lc rgb "#e8a0a0" title "writer waiting", \
     data index 6 using (($2+$3)/2):1:(($3-$2)/2):(0.35) with boxxyerror \
       lc rgb "#c0392b" title "writing"
