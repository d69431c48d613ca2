# Reference values for the normality tests window.
# Run by hand from the repository root: Rscript tests/reference/normality.R
# Needs the Debian packages r-base-core, r-cran-nortest and r-cran-tseries.
# Writes tests/data/univariate/faithful.csv (the data) and normality_r.csv.
# The samples: 1 = faithful$waiting, 2..4 = iris Sepal.Length of setosa,
# versicolor and virginica (iris.csv, written by correlation.R).

suppressPackageStartupMessages({ library(nortest); library(tseries) })
out <- "tests/data/univariate"
ver <- sprintf("%s, nortest %s, tseries %s", R.version.string, packageVersion("nortest"), packageVersion("tseries"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

con <- file(file.path(out, "faithful.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string), "# call: datasets::faithful", "eruptions,waiting"), con)
writeLines(paste(faithful$eruptions, faithful$waiting, sep = ","), con)
close(con)

samples <- c(list(faithful$waiting), split(iris$Sepal.Length, iris$Species))
rows <- lapply(seq_along(samples), function(k) {
  x <- samples[[k]]
  sw <- shapiro.test(x); ad <- ad.test(x); jb <- jarque.bera.test(x); li <- lillie.test(x)
  c(sample = k, n = length(x), W = unname(sw$statistic), pW = sw$p.value, A = unname(ad$statistic),
    pA = ad$p.value, L = unname(li$statistic), JB = unname(jb$statistic), pJB = jb$p.value)
})
m <- do.call(rbind, rows)
con <- file(file.path(out, "normality_r.csv"), "w")
writeLines(c(paste0("# source: ", ver),
             "# call: shapiro.test, nortest::ad.test, nortest::lillie.test, tseries::jarque.bera.test"), con)
writeLines(paste(colnames(m), collapse = ","), con)
for (i in seq_len(nrow(m))) writeLines(paste(num(m[i, ]), collapse = ","), con)
close(con)
