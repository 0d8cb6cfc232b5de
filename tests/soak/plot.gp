# The soak run's figures over time: memory of each process kind, and open descriptors.
#   gnuplot -e "data='soak.csv'; picture='soak.png'; settle=5" tests/soak/plot.gp
set datafile separator ","
set terminal pngcairo size 1200,800 font "DejaVu Sans,10"
set output picture
set multiplot layout 2,1 title "Quelvo Player: long use, sampled every minute"
set key outside right top
set grid
set xlabel "minute"
set arrow 1 from settle, graph 0 to settle, graph 1 nohead dashtype 2 linecolor rgb "#888888"

set ylabel "RSS (MiB)"
plot data using 1:($8/1024) skip 1 with linespoints title "all processes", \
     data using 1:($4/1024) skip 1 with linespoints title "program", \
     data using 1:($5/1024) skip 1 with linespoints title "web process", \
     data using 1:($6/1024) skip 1 with linespoints title "network process", \
     data using 1:($19/1024) skip 1 with linespoints title "program, anonymous", \
     data using 1:($20/1024) skip 1 with linespoints title "program, shared memory"

set ylabel "count"
plot data using 1:12 skip 1 with linespoints title "descriptors, all", \
     data using 1:9 skip 1 with linespoints title "descriptors, program", \
     data using 1:16 skip 1 with linespoints title "threads, all"
unset multiplot
