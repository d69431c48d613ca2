# The peer timings of bench/ordination_timing.cpp, one case per process, on
# the files it writes (`ordination_timing counts|points ...`):
#   Rscript tests/reference/bench_ordination.R nmds FILE ROWS COLS
#       vegan::metaMDS(vegdist(x), k = 2, try = 11, trymax = 11): eleven monoMDS runs, the
#       first from classical scaling, as the Orvo window makes
#   Rscript tests/reference/bench_ordination.R dca FILE ROWS COLS
#       vegan::decorana(x)
#   Rscript tests/reference/bench_ordination.R ripley FILE N
#       spatstat's Kest with the isotropic correction alone (nlarge = Inf) at 100 distances up
#       to half the shorter side of the widened bounding rectangle
# Prints the seconds of the call alone; time the whole process for its peak memory.
# Needs the Debian packages r-base-core, r-cran-vegan and r-cran-spatstat.
args <- commandArgs(trailingOnly = TRUE)
what <- args[1]
rows <- as.integer(args[3]); cols <- if (what == "ripley") 2L else as.integer(args[4])
con <- file(args[2], "rb")
x <- matrix(readBin(con, "double", rows * cols, size = 8, endian = "little"), rows, cols, byrow = TRUE)
close(con)
if (what == "nmds") {
  suppressMessages(library(vegan))
  set.seed(1)
  t <- system.time({
    d <- vegdist(x)
    m <- metaMDS(d, k = 2, try = 11, trymax = 11, trace = 0, parallel = 1)
  })
  cat(sprintf("metaMDS %d x %d: %.3f s, stress %.4f, spearman %.4f\n", rows, cols, t[["elapsed"]], m$stress,
              cor(as.vector(dist(m$points)), as.vector(d), method = "spearman")))
} else if (what == "dca") {
  suppressMessages(library(vegan))
  t <- system.time(m <- decorana(x))
  cat(sprintf("decorana %d x %d: %.3f s, eig1 %.6f\n", rows, cols, t[["elapsed"]], m$evals[1]))
} else if (what == "ripley") {
  suppressMessages(library(spatstat))
  widen <- function(r) (r[1] + r[2]) / 2 + c(-1, 1) * 1.001 * (r[2] - r[1]) / 2
  xr <- widen(range(x[, 1])); yr <- widen(range(x[, 2]))
  t <- system.time({
    X <- ppp(x[, 1], x[, 2], window = owin(xr, yr))
    dmax <- min(diff(xr), diff(yr)) / 2
    k <- Kest(X, r = seq(0, dmax, length.out = 101), correction = "isotropic", nlarge = Inf)
  })
  cat(sprintf("Kest %d: %.3f s, K(last) %.6g\n", rows, t[["elapsed"]], k$iso[101]))
}
