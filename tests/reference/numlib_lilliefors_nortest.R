# nortest's Lilliefors test on the samples of numlib_normtests.R and on
# iris$Sepal.Width. Run by hand from the repository root, after
# numlib_normtests.R: Rscript tests/reference/numlib_lilliefors_nortest.R
# Needs the Debian packages r-base-core and r-cran-nortest.
# Reads tests/data/numlib/normtests_samples.csv, writes lilliefors_nortest.csv.

suppressPackageStartupMessages(library(nortest))
out <- "tests/data/numlib"
s <- read.csv(file.path(out, "normtests_samples.csv"), comment.char = "#")
samples <- split(s$value, s$set)
samples[["0"]] <- iris$Sepal.Width
rows <- list()
for (k in names(samples)) {
  x <- samples[[k]]
  if (length(x) < 5) next
  li <- lillie.test(x)
  rows[[k]] <- sprintf("%s,%d,%.17g,%.17g", k, length(x), unname(li$statistic), li$p.value)
}
con <- file(file.path(out, "lilliefors_nortest.csv"), "w")
writeLines(c(sprintf("# source: %s, nortest %s", R.version.string, packageVersion("nortest")),
             "# call: nortest::lillie.test(x)$statistic and $p.value; set as in normtests_samples.csv, set 0 iris$Sepal.Width",
             "set,n,d,p", unlist(rows)), con)
close(con)
