# Times the peer of the moving-median benchmark in bench/timeseries_bench.cpp
# on the same series, x_i = sin(0.05 i) + 0.5 sin(0.9 i) + 0.3 sin(2.7 i^2):
# runmed(x, 501) on 1,000,000 values.
#   Rscript tests/reference/bench_arma_smooth.R
i <- 1:1000000
x <- sin(0.05 * i) + 0.5 * sin(0.9 * i) + 0.3 * sin(2.7 * i * i)
times <- replicate(5, system.time(runmed(x, 501))[["elapsed"]])
cat(sprintf("runmed 1e6 x 501: min %.1f ms, median %.1f ms\n", 1000 * min(times), 1000 * median(times)))
