# R's peer of `firstrun eigen`: eigen(symmetric = TRUE) of the n x n doubles in
# a file (column by column), timed from the call, printed in seconds.
#   Rscript tests/reference/firstrun_eigen.R <file> <n>
args <- commandArgs(TRUE)
n <- as.integer(args[2])
s <- matrix(readBin(args[1], "double", n * n, endian = "little"), n, n)
t0 <- proc.time()[["elapsed"]]
e <- eigen(s, symmetric = TRUE)
cat(sprintf("%.4f\n", proc.time()[["elapsed"]] - t0))
