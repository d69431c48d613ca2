# Reference values for the outlier tests window.
# Run by hand from the repository root: Rscript tests/reference/outliers.R
# Needs the Debian package r-base-core.
# Writes tests/data/univariate/outlier_samples.csv (the samples),
# outlier_grubbs_r.csv, outlier_esd_r.csv and outlier_dixon_r.csv.
# Samples: 1 = morley$Speed of experiment 1; 2 = 1, 2, 3, 4, 100; 3 = twenty
# normal values with two equal outliers (masking: the first step is below its
# critical value, the second above); 4 = 31 values (no Dixon test); 5 = 1 to 9
# and 100 (Grubbs p near 8e-9); 6 = nine values with Grubbs p near 0.01.

out <- "tests/data/univariate"
ver <- R.version.string
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
write_table <- function(file, call, m) {
  con <- file(file.path(out, file), "w")
  writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
  writeLines(paste(colnames(m), collapse = ","), con)
  for (i in seq_len(nrow(m))) writeLines(paste(num(m[i, ]), collapse = ","), con)
  close(con)
}

set.seed(7)
s3 <- c(round(rnorm(20, 10, 1), 2), 16, 16)
s4 <- round(rnorm(31, 50, 5), 1)
samples <- list(morley$Speed[morley$Expt == 1], c(1, 2, 3, 4, 100), s3, s4, c(1:9, 100),
                c(2.1, 2.3, 1.9, 2.0, 2.2, 2.4, 1.8, 2.05, 3.2))
long <- do.call(rbind, lapply(seq_along(samples), function(k)
  cbind(sample = k, row = seq_along(samples[[k]]), value = samples[[k]])))
con <- file(file.path(out, "outlier_samples.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: morley$Speed[morley$Expt == 1]; c(1, 2, 3, 4, 100); set.seed(7) samples; c(1:9, 100); nine values",
             "sample,row,value"), con)
writeLines(apply(long, 1, function(r) paste(r[1], r[2], as.character(r[3]), sep = ",")), con)
close(con)

# Grubbs: G = max |x - mean| / sd, p = min(1, 2 n pt(-t, n - 2)) with
# t = sqrt(n (n - 2) G^2 / ((n - 1)^2 - n G^2)).
grubbs <- t(sapply(seq_along(samples), function(k) {
  x <- samples[[k]]; n <- length(x)
  G <- max(abs(x - mean(x))) / sd(x)
  t <- sqrt(n * (n - 2) * G^2 / ((n - 1)^2 - n * G^2))
  c(sample = k, n = n, G = G, p = min(1, 2 * n * pt(-t, n - 2)), row = which.max(abs(x - mean(x))))
}))
write_table("outlier_grubbs_r.csv", "G = max|x - mean|/sd; p = min(1, 2 n pt(-t, n - 2))", grubbs)

# Generalized ESD at 0.05 with k = max(1, n %/% 5) steps.
esd <- do.call(rbind, lapply(seq_along(samples), function(k) {
  x <- samples[[k]]; n <- length(x); steps <- max(1, n %/% 5)
  rows <- seq_along(x); out <- NULL
  for (i in seq_len(steps)) {
    m <- length(x)
    d <- abs(x - mean(x)) / sd(x)
    s <- which.max(d)
    tq <- qt(0.05 / (2 * m), m - 2)
    lambda <- (m - 1) / sqrt(m) * sqrt(tq^2 / (m - 2 + tq^2))
    out <- rbind(out, c(sample = k, step = i, row = rows[s], value = x[s], R = d[s], lambda = lambda))
    x <- x[-s]; rows <- rows[-s]
  }
  L <- max(c(0, which(out[, "R"] > out[, "lambda"])))
  cbind(out, outlier = as.numeric(seq_len(steps) <= L))
}))
write_table("outlier_esd_r.csv", "generalized ESD, lambda from qt(0.05 / (2 m), m - 2)", esd)

# Dixon: the ratio by n and by the larger end gap, and its p simulated with
# 200000 normal samples (Monte Carlo reference; the tests allow for its error).
dixon_ratio <- function(x) {
  x <- sort(x); n <- length(x)
  low <- (x[2] - x[1]) > (x[n] - x[n - 1])
  if (n <= 7) { type <- 10; q <- if (low) (x[2] - x[1]) / (x[n] - x[1]) else (x[n] - x[n - 1]) / (x[n] - x[1]) }
  else if (n <= 10) { type <- 11; q <- if (low) (x[2] - x[1]) / (x[n - 1] - x[1]) else (x[n] - x[n - 1]) / (x[n] - x[2]) }
  else if (n <= 13) { type <- 21; q <- if (low) (x[3] - x[1]) / (x[n - 1] - x[1]) else (x[n] - x[n - 2]) / (x[n] - x[2]) }
  else { type <- 22; q <- if (low) (x[3] - x[1]) / (x[n - 2] - x[1]) else (x[n] - x[n - 2]) / (x[n] - x[3]) }
  c(type = type, q = q, low = low)
}
set.seed(11)
dixon <- t(sapply(1:3, function(k) {
  x <- samples[[k]]; n <- length(x); d <- dixon_ratio(x)
  sims <- apply(matrix(rnorm(200000 * n), ncol = n), 1, function(s) dixon_ratio(s)[["q"]])
  c(sample = k, n = n, type = d[["type"]], Q = d[["q"]], low = d[["low"]], p = (sum(sims >= d[["q"]]) + 1) / 200001)
}))
write_table("outlier_dixon_r.csv", "Dixon ratio r10/r11/r21/r22; p from 200000 simulated normal samples", dixon)
