# The peer timing of bench/plots3d_bench.cpp: R's own 3-D drawing into an
# 800 x 600 PNG device. The surface: persp() of volcano shaded by the light,
# with the box and ticks. The scatter: a persp() box with ticks, then the
# points projected by trans3d() and drawn as filled circles with points(),
# for 1,000 and 100,000 normal points.
# Run by hand: Rscript tests/reference/bench_plots3d.R
# Needs the Debian package r-base-core.

cat(R.version.string, "\n")
f <- tempfile(fileext = ".png")
timeit <- function(label, reps, expr) {
  t <- system.time(for (k in seq_len(reps)) {
    png(f, width = 800, height = 600)
    eval(expr)
    dev.off()
  })
  cat(sprintf("%s: %.1f ms\n", label, 1000 * t[["elapsed"]] / reps))
}
timeit("volcano surface", 10, quote({
  z <- volcano
  persp(seq_len(nrow(z)), seq_len(ncol(z)), z, theta = 0, phi = 45, shade = 0.5, col = "lightblue",
        border = NA, ticktype = "detailed")
}))
set.seed(7)
for (n in c(1000, 100000)) {
  x <- rnorm(n); y <- 2 * rnorm(n); z <- rnorm(n) + 5
  timeit(sprintf("scatter of %d points", n), if (n > 10000) 3 else 10, quote({
    pm <- persp(range(x), range(y), matrix(range(z)[c(1, 1, 1, 1)], 2, 2), zlim = range(z), theta = 0, phi = 20,
                ticktype = "detailed", border = NA, col = NA)
    p <- trans3d(x, y, z, pm)
    points(p, pch = 21, bg = "red", cex = 0.8)
  }))
}
