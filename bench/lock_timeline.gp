# Draws one writer pass of a traced run (rwdemo_lock_timeline) as lanes: one
# per reader and one for the writer, time running left to right.
#
#   gnuplot -e "data='timeline.dat'; out='timeline.png'; asks=..; ends=..; \
#               window=..; subtitle='..'" bench/lock_timeline.gp
#
# asks, ends and window are in microseconds from the window's start. The data
# blocks come in the order of the recorder's TSpanKind.
set terminal pngcairo size 1100,700 font "DejaVu Sans,10"
set output out
set title "Ten readers and the writer on the store's lock\n{/*0.85 ".subtitle."}"
set xlabel "time (µs)"
set xrange [0:window]
set yrange [-0.7:10.9]
set ytics ("Writer" 10, "Reader#0" 0, "Reader#1" 1, "Reader#2" 2, "Reader#3" 3, \
           "Reader#4" 4, "Reader#5" 5, "Reader#6" 6, "Reader#7" 7, "Reader#8" 8, "Reader#9" 9)
set grid xtics lc rgb "#dddddd"
set key below horizontal maxrows 4 Left reverse width 1 samplen 2
set style fill solid 1.0 noborder
set arrow 1 from asks, graph 0 to asks, graph 1 nohead lw 1.5 dt 2 lc rgb "#c0392b"
set label 1 "writer asks " at asks, graph 1.025 right tc rgb "#c0392b"
set arrow 2 from ends, graph 0 to ends, graph 1 nohead lw 1.5 dt 3 lc rgb "#555555"
set label 2 " writer gives back" at ends, graph 1.025 left tc rgb "#555555"
# A span as a box centred on its lane: thin for waits, thick for holding or
# giving back the token, a hairline outside the lock.
thin = "using (($2+$3)/2):1:(($3-$2)/2):(0.12) with boxxyerror"
thick = "using (($2+$3)/2):1:(($3-$2)/2):(0.35) with boxxyerror"
hair = "using (($2+$3)/2):1:(($3-$2)/2):(0.03) with boxxyerror"
# The hairline goes first, under the bars; its legend entry follows the rest.
plot data index 10 @hair lc rgb "#555555" notitle, \
     data index 0 @thin lc rgb "#a6a6a6" title "waiting (for the lock, or for a CPU)", \
     data index 1 @thin lc rgb "#dcdcdc" title "let in, waiting for a CPU", \
     data index 2 @thick lc rgb "#2e6fbd" title "reading", \
     data index 3 @thin lc rgb "#e0a800" title "in the batch: waiting for the lock", \
     data index 4 @thin lc rgb "#f9e3a3" title "in the batch: let in, waiting for a CPU", \
     data index 5 @thick lc rgb "#e07b00" title "in the batch: reading", \
     data index 6 using 2:1 with points pt 7 ps 1.1 lc rgb "#e07b00" \
       title "batch reader running with its token", \
     data index 7 @thin lc rgb "#e8a0a0" title "writer waiting", \
     data index 8 @thick lc rgb "#c0392b" title "writing", \
     data index 9 @thick lc rgb "#222222" title "giving the token back", \
     keyentry with boxes fc rgb "#555555" fs solid 1.0 title "outside the lock (between passes)", \
     keyentry with boxes fc rgb "white" fs solid 1.0 border lc rgb "#999999" \
       title "blank: thread not yet started, or ended"
