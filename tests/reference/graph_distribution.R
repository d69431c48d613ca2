# Reference values for the box plot and histogram builders and their defaults,
# from R's datasets. Run once from the repository root with Rscript; writes
# tests/data/graph/ozone_r.csv, ozone_quartiles_r.csv, faithful_r.csv, faithful_ci_r.csv
# and faithful_defaults_r.csv.
src <- sprintf("# source: %s", R.version.string)
put <- function(file, call, df) {
  con <- file(file.path("tests/data/graph", file), "w")
  writeLines(c(src, paste("# call:", call)), con)
  write.csv(df, con, row.names = FALSE, quote = FALSE)
  close(con)
}
fmt <- function(v) sprintf("%.17g", v)

# Quartiles of the present Ozone values, interpolated at (n + 1) p.
oz <- airquality$Ozone[!is.na(airquality$Ozone)]
put("ozone_r.csv", "airquality$Ozone[!is.na(airquality$Ozone)] in row order", data.frame(ozone = oz))
put("ozone_quartiles_r.csv",
    "x <- airquality$Ozone[!is.na(airquality$Ozone)]; quantile(x, c(0.25, 0.5, 0.75), type = 6)",
    data.frame(p = c(0.25, 0.5, 0.75), q = fmt(quantile(oz, c(0.25, 0.5, 0.75), type = 6, names = FALSE))))

# The eruption durations in their data order.
x <- faithful$eruptions
put("faithful_r.csv", "datasets::faithful$eruptions in row order", data.frame(eruptions = fmt(x)))

# 12 equal bins from min to max, left-closed, the last closed on both sides;
# each count's exact 95 % binomial interval, times N.
N <- length(x)
edges <- seq(min(x), max(x), length.out = 13)
counts <- as.vector(table(cut(x, edges, right = FALSE, include.lowest = TRUE)))
ci <- t(sapply(counts, function(c) binom.test(c, N)$conf.int * N))
put("faithful_ci_r.csv",
    "table(cut(x, seq(min(x), max(x), length.out = 13), right = FALSE, include.lowest = TRUE)); binom.test(c, N)$conf.int * N",
    data.frame(bin = seq_along(counts), count = counts, lower = fmt(ci[, 1]), upper = fmt(ci[, 2])))

# Default bins and kernel bandwidth by their formulas.
s <- sort(x); n <- length(s)
iq <- s[floor(0.75 * n + 1)] - s[floor(0.25 * n + 1)]
sd1 <- sd(x)
wd <- 3.49 * min(sd1, iq / 1.349) * n^(-1/3)
bins <- round((max(x) - min(x)) / wd)  # R rounds halves to even
R2 <- iq / 1.34
h0 <- if (R2 > sd1 || R2 == 0) sd1 else R2
bw <- 0.9 * h0 * n^(-1/5)
put("faithful_defaults_r.csv",
    "sorted s: iq = s[floor(0.75n+1)] - s[floor(0.25n+1)]; bins = round(range / (3.49 min(sd, iq/1.349) n^(-1/3))); bw = 0.9 h0 n^(-1/5), h0 = sd if iq/1.34 > sd or 0 else iq/1.34",
    data.frame(scottbins = bins, bandwidth = fmt(bw)))
