# Reference values for k-means and silhouettes: stats::kmeans (Lloyd) from
# given initial rows on iris[, 1:4] and USArrests, the silhouette widths of
# those partitions by cluster::silhouette on Euclidean distances, and the
# initial rows that seed 7 draws, computed from the platform generator's
# documented recurrence (state := state * 134775813 + 1 mod 2^32, a draw
# below n is floor(state * n / 2^32)) in exact integer steps, with the rule
# that a row at distance 0 from a centre already chosen is redrawn; the same
# draws for seeds 1 to 20 on three rows, one of them at the origin; and the
# silhouette widths of 1-D points with a cluster of one row.
#   Rscript tests/reference/kmeans.R
# Writes tests/data/multivariate/kmeans_r.csv.
suppressMessages(library(cluster))
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", cluster ", packageVersion("cluster"))
fmt <- function(x) trimws(formatC(x, digits = 17, format = "g"))
# state * 134775813 + 1 mod 2^32 without losing digits: split the multiplier.
nextstate <- function(s) {
  lo <- 134775813 %% 65536; hi <- 134775813 %/% 65536
  ((((s * hi) %% 65536) * 65536) + s * lo + 1) %% 4294967296
}
draws <- function(seed, n, x, nc) {
  s <- nextstate(seed)                     # the draw below 1000 thrown away
  rows <- integer(nc)
  for (l in 1:nc) {
    repeat {
      s <- nextstate(s)
      # floor(s * n / 2^32): s < 2^32 and n < 2^21, so s * n is exact
      r <- 1 + floor(s * n / 4294967296)
      if (l == 1) break
      z <- x[rows[1:(l - 1)], , drop = FALSE]
      d <- min(sqrt(rowSums((z - matrix(x[r, ], l - 1, ncol(x), byrow = TRUE))^2)))
      if (d != 0) break
    }
    rows[l] <- r
  }
  rows
}
rows <- list()
add <- function(set, kind, i, v) rows[[length(rows) + 1]] <<- data.frame(set = set, kind = kind, i = i, value = fmt(v))
sets <- list(iris = as.matrix(iris[, 1:4]), usarrests = as.matrix(USArrests))
starts <- list(iris = c(1, 51, 101), usarrests = c(1, 11, 21, 31))
for (s in 1:2) {
  x <- sets[[s]]; st <- starts[[s]]
  km <- kmeans(x, x[st, ], algorithm = "Lloyd", iter.max = 1000)
  sil <- silhouette(km$cluster, dist(x))
  add(s, 1, seq_along(km$cluster), km$cluster)
  add(s, 2, 1, km$tot.withinss)
  add(s, 3, 1, km$totss)
  add(s, 4, seq_along(km$cluster), sil[, "sil_width"])
  add(s, 5, 1, mean(sil[, "sil_width"]))
}
add(1, 6, 1:3, draws(7, 150, sets$iris, 3))
add(2, 6, 1:4, draws(7, 50, sets$usarrests, 4))
origin <- rbind(c(4, 1), c(0, 0), c(1, 5))
for (seed in 1:20) add(3, 6, (seed - 1) * 3 + 1:3, draws(seed, 3, origin, 3))
line <- c(0, 1, 2, 10, 11, 20)
lsil <- silhouette(c(1, 1, 1, 2, 2, 3), dist(line))
add(4, 4, 1:6, lsil[, "sil_width"])
add(4, 5, 1, mean(lsil[, "sil_width"]))
f <- paste0(out, "kmeans_r.csv")
writeLines(c(paste("# source:", ver),
             "# call: set 1 iris[, 1:4] from rows 1, 51, 101; set 2 USArrests from rows 1, 11, 21, 31; kind 1 kmeans(x, x[rows, ], algorithm = 'Lloyd')$cluster, 2 tot.withinss, 3 totss, 4 silhouette(cluster, dist(x)) widths, 5 their mean, 6 the initial rows seed 7 draws for 3 (iris) and 4 (USArrests) clusters; set 3 rows (4, 1), (0, 0), (1, 5): kind 6 item 3 (seed - 1) + l the row of centre l that seed 1..20 draws for 3 clusters; set 4 points 0 1 2 10 11 20 in clusters 1 1 1 2 2 3: kind 4 and 5 the silhouette widths and their mean"), f)
suppressWarnings(write.table(do.call(rbind, rows), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
