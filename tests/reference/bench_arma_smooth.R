# Times the peer of the moving-median benchmark in bench/timeseries_bench.cpp
# on the same series, x_i = sin(0.05 i) + 0.5 sin(0.9 i) + 0.3 sin(2.7 i^2):
# runmed(x, 501) on 1,000,000 values, and the ARMA(2, 2) fit by arima(method =
# "ML") on the first 10,000 values.
#   Rscript tests/reference/bench_arma_smooth.R
i <- 1:1000000
x <- sin(0.05 * i) + 0.5 * sin(0.9 * i) + 0.3 * sin(2.7 * i * i)
times <- replicate(5, system.time(runmed(x, 501))[["elapsed"]])
cat(sprintf("runmed 1e6 x 501: min %.1f ms, median %.1f ms\n", 1000 * min(times), 1000 * median(times)))
# arima(method = "ML") of an ARMA(2, 2) on 10,000 values of the same series
# (include.mean = FALSE on the centred series).
y <- x[1:10000] - mean(x[1:10000])
times <- replicate(3, system.time(arima(y, order = c(2, 0, 2), include.mean = FALSE, method = "ML"))[["elapsed"]])
cat(sprintf("arima ML ARMA(2,2) 1e4: min %.1f ms, median %.1f ms\n", 1000 * min(times), 1000 * median(times)))
