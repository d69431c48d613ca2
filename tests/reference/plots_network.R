# Rescaled similarities of the network plot. Run once from the repository
# root: Rscript tests/reference/plots_network.R
# writes tests/data/plots/network_iris40_euclid_r.csv and network_dune_bray_r.csv
# (the full M x M matrices, row by row); the data are datasets::iris[1:40, 1:4]
# (tests/data/univariate/iris.csv, first 40 rows) and vegan's dune
# (tests/data/multivariate/dune.csv).
suppressMessages(library(vegan))
src <- paste("# source:", R.version.string, "; vegan", as.character(packageVersion("vegan")))
put <- function(file, call, m) {
  con <- file(file.path("tests/data/plots", file), "w")
  writeLines(c(src, paste("# call:", call)), con)
  colnames(m) <- paste0("n", seq_len(ncol(m)))
  write.table(format(as.data.frame(m), digits = 17), con, sep = ",", row.names = FALSE, quote = FALSE)
  close(con)
}
x <- datasets::iris[1:40, 1:4]
d <- dist(x)
put("network_iris40_euclid_r.csv", "100 * (1 - as.matrix(dist(iris[1:40, 1:4])) / max(dist(iris[1:40, 1:4])))",
    100 * (1 - as.matrix(d) / max(d)))
data(dune)
b <- vegdist(dune)
put("network_dune_bray_r.csv", "100 * (1 - as.matrix(vegdist(dune)) / max(vegdist(dune)))",
    100 * (1 - as.matrix(b) / max(b)))
