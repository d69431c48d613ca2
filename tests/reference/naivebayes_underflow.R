# Reference classification for naive Bayes where every product of densities
# underflows: two groups of 20 training rows over 300 normal columns whose
# means differ by 5 (sd 20), and 10 unknown rows (5 drawn from each group's
# distribution); each single density lies near 1e-2, their product far below
# the smallest double.
#   Rscript tests/reference/naivebayes_underflow.R
# Needs the Debian packages r-base-core and r-cran-e1071.
# naivebayes_underflow_r.csv: group (1, 2; 0 for unknown rows), then the 300
# columns; a last column with predict(e1071::naiveBayes(...)) as 1, 2 for the
# unknown rows (0 for training rows).
suppressMessages(library(e1071))
set.seed(3)
p <- 300
mu <- cbind(rnorm(p), rnorm(p))
mu[, 2] <- mu[, 1] + 5
rows <- function(k, n) t(sapply(1:n, function(i) round(rnorm(p, mu[, k], 20), 6)))
x <- rbind(rows(1, 20), rows(2, 20), rows(1, 5), rows(2, 5))
g <- c(rep(1, 20), rep(2, 20), rep(0, 10))
tr <- data.frame(x[g > 0, ]); tr$g <- factor(g[g > 0])
nb <- naiveBayes(g ~ ., data = tr)
un <- data.frame(x[g == 0, ])
pred <- c(rep(0, 40), as.integer(as.character(predict(nb, un))))
out <- data.frame(group = g, x, pred = pred)
f <- "tests/data/multivariate/naivebayes_underflow_r.csv"
writeLines(c(sprintf("# source: %s, e1071 %s", R.version.string, packageVersion("e1071")),
             "# call: see tests/reference/naivebayes_underflow.R; predict(naiveBayes(g ~ ., training rows), unknown rows)"), f)
suppressWarnings(write.table(out, f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
