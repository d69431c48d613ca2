# The extent of R's Gaussian kernel density (density() with its defaults:
# bw.nrd0 and cut = 3) for data from 10 to 80, for the histogram's kernel
# curve and axis. Writes tests/data/plots/kde_cut_r.csv.
sets <- list(c(10, 20, 30, 40, 50, 60, 70, 80), c(10, 12, 20, 35, 50, 65, 78, 80))
out <- file("tests/data/plots/kde_cut_r.csv", "w")
writeLines(sprintf("# source: %s", R.version.string), out)
writeLines("# call: d <- density(x); c(x, d$bw, range(d$x))", out)
writeLines(paste(c(paste0("x", 1:8), "bw", "from", "to"), collapse = ","), out)
for (x in sets) {
    d <- density(x)
    writeLines(paste(sprintf("%.17g", c(x, d$bw, range(d$x))), collapse = ","), out)
}
close(out)
