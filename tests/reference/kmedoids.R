# Reference values for partitioning around medoids: cluster::pam on
# Euclidean distances of USArrests (3 clusters) and of cluster::ruspini (2 to
# 5 clusters) and of iris[, 1:4] (3 clusters): the medoids (row numbers), the
# clustering, the objective and the silhouette widths of each partition. The
# ruspini data are written too.
#   Rscript tests/reference/kmedoids.R
# Writes tests/data/multivariate/kmedoids_r.csv.
suppressMessages(library(cluster))
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", cluster ", packageVersion("cluster"))
fmt <- function(x) trimws(formatC(x, digits = 17, format = "g"))
rows <- list()
add <- function(set, k, kind, i, v) rows[[length(rows) + 1]] <<- data.frame(set = set, k = k, kind = kind, i = i, value = fmt(v))
data(ruspini)
add(2, 0, 0, 1:75, ruspini$x)
add(2, 0, 9, 1:75, ruspini$y)
fits <- list(list(1, USArrests, 3), list(2, ruspini, 2), list(2, ruspini, 3), list(2, ruspini, 4), list(2, ruspini, 5),
             list(3, iris[, 1:4], 3))
for (f in fits) {
  p <- pam(dist(f[[2]]), f[[3]])
  add(f[[1]], f[[3]], 1, seq_along(p$id.med), p$id.med)
  add(f[[1]], f[[3]], 2, seq_along(p$clustering), p$clustering)
  add(f[[1]], f[[3]], 3, 1, p$objective[["swap"]])
  add(f[[1]], f[[3]], 4, seq_along(p$clustering), silhouette(p$clustering, dist(f[[2]]))[, "sil_width"])
}
f <- paste0(out, "kmedoids_r.csv")
writeLines(c(paste("# source:", ver),
             "# call: set 1 USArrests, set 2 ruspini (kind 0 x, 9 y), set 3 iris[, 1:4]; pam(dist(data), k): kind 1 id.med, 2 clustering, 3 objective['swap'], 4 silhouette(clustering, dist(data)) widths in row order"), f)
suppressWarnings(write.table(do.call(rbind, rows), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
