# Reference values for the Gower distance on columns whose values all lie
# above 1e10 or below -1e10 (airquality in other units).
# Run by hand from the repository root: Rscript tests/reference/numlib_gower_large.R
# Needs the Debian package r-cran-cluster.

suppressMessages(library(cluster))

out <- "tests/data/numlib"
ver <- paste0(R.version.string, "; cluster ", packageVersion("cluster"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

source("tests/reference/common.R")

x <- sweep(as.matrix(airquality[1:12, 1:4]), 2, c(1e12, 1, -1e12, 1e11), "*")
data <- as.data.frame(unname(x))
names(data) <- paste0("c", seq_len(ncol(data)))
write_table("distances_data_gower_large.csv",
  "airquality[1:12, 1:4] with the columns times 1e12, 1, -1e12 and 1e11 (NA = missing)", data)

g <- as.matrix(daisy(x, metric = "gower"))
n <- nrow(g)
idx <- which(lower.tri(g, diag = TRUE), arr.ind = TRUE)
write_table("distances_gower_large_r.csv", "as.matrix(daisy(x, metric = 'gower')) of that data",
  data.frame(i = idx[, 1], j = idx[, 2], gower = g[idx]))
