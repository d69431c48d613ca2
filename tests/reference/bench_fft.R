# Times R's fft on 2^20 complex values, beside BM_fft2pow20 in
# bench/numlib_bench.cpp: Rscript tests/reference/bench_fft.R [reps]
args <- commandArgs(trailingOnly = TRUE)
reps <- if (length(args) > 0) as.integer(args[1]) else 7
set.seed(1)
n <- 2^20
z <- complex(real = runif(n) - 0.5, imaginary = runif(n) - 0.5)
t <- replicate(reps, system.time(fft(z))[["elapsed"]])
cat(R.version.string, "\n")
cat(sprintf("fft(2^20): min %.4f s, median %.4f s\n", min(t), median(t)))
