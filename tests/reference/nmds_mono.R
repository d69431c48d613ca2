# vegan::monoMDS from the classical-scaling start, for the convergence test
# of the non-metric MDS run: Bray-Curtis dissimilarities of dune (case 1,
# dune.csv) and varespec (case 2, vare_cover.csv), two dimensions,
# monoMDS(d, y = cmdscale(d, k = 2), k = 2) with its default settings.
# Run by hand from the repository root: Rscript tests/reference/nmds_mono.R
# Needs the Debian packages r-base-core and r-cran-vegan.
#
# nmds_mono_r.csv: case, row, axis, coordinate of monoMDS's configuration;
# row 0, axis 0 holds the iterations monoMDS made.

suppressMessages(library(vegan))
out <- "tests/data/multivariate"
num <- function(x) sprintf("%.17g", x)
data <- list(read.csv(file.path(out, "dune.csv"), comment.char = "#")[, 1:30],
             read.csv(file.path(out, "vare_cover.csv"), comment.char = "#"))
con <- file(file.path(out, "nmds_mono_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string, ", vegan ", packageVersion("vegan")),
             "# call: monoMDS(d, y = cmdscale(d, k = 2), k = 2), d = vegdist(x); see tests/reference/nmds_mono.R",
             "case,row,axis,value"), con)
for (c in 1:2) {
  d <- vegdist(data[[c]])
  m <- monoMDS(d, y = cmdscale(d, k = 2), k = 2)
  writeLines(paste(c, 0, 0, m$iters, sep = ","), con)
  for (i in seq_len(nrow(m$points))) for (k in 1:2) writeLines(paste(c, i, k, num(m$points[i, k]), sep = ","), con)
}
close(con)
