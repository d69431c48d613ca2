# Reference values of the LOESS smoother from R's lowess.
# Run by hand from the repository root:
#   Rscript tests/reference/smoothing.R
# Writes tests/data/model/:
#   smoothing_data.csv      the selections (set, row, x, y; NA for an empty cell):
#                           1 faithful (eruptions, waiting), 2 airquality (Temp, Ozone),
#                           3 five points with a repeated x
#   smoothing_lowess_r.csv  per set and f: lowess(x, y, f, iter = 2, delta = 0) on the
#                           complete rows, the smoothed value at each x in ascending order
out <- "tests/data/model/"
header <- sprintf("# source: %s; lowess(x, y, f = f, iter = 2, delta = 0)\n", R.version.string)
num <- function(v) ifelse(is.na(v), "NA", trimws(formatC(v, digits = 17, format = "g")))

sets <- list(
  data.frame(x = faithful$eruptions, y = faithful$waiting),
  data.frame(x = airquality$Temp, y = airquality$Ozone),
  data.frame(x = c(3, 1, 2, 2, 5), y = c(4.5, 1, 2.5, 1.5, 3))
)
con <- file(paste0(out, "smoothing_data.csv"), "w")
cat(header, file = con)
cat("set,row,x,y\n", file = con)
for (s in seq_along(sets)) {
  d <- sets[[s]]
  cat(paste(s, seq_len(nrow(d)), num(d$x), num(d$y), sep = ","), sep = "\n", file = con)
}
close(con)

cases <- list(c(1, 0.25), c(2, 0.5), c(1, 0.005), c(2, 1), c(2, 1.5), c(3, 0.2), c(3, 0.7))
con <- file(paste0(out, "smoothing_lowess_r.csv"), "w")
cat(header, file = con)
cat("set,f,i,x,ys\n", file = con)
for (cs in cases) {
  d <- sets[[cs[1]]]
  d <- d[complete.cases(d), ]
  l <- lowess(d$x, d$y, f = cs[2], iter = 2, delta = 0)
  cat(paste(cs[1], num(cs[2]), seq_along(l$x), num(l$x), num(l$y), sep = ","), sep = "\n", file = con)
}
close(con)
