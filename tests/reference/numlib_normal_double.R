# Reference values for the normal tail and quantile to double precision.
# Run by hand from the repository root:
#   Rscript tests/reference/numlib_normal_double.R
# Writes tests/data/numlib/pnorm_double.csv and qnorm_double.csv.

out <- "tests/data/numlib"
num <- function(x) sprintf("%.17g", x)
write_table <- function(file, call, df) {
  con <- file(file.path(out, file), "w")
  writeLines(c(paste0("# source: ", R.version.string), paste0("# call: ", call)), con)
  writeLines(paste(names(df), collapse = ","), con)
  for (i in seq_len(nrow(df)))
    writeLines(paste(vapply(df[i, ], function(v) num(v), ""), collapse = ","), con)
  close(con)
}

# Both sides of the three ranges of the erfc approximation (|z| / sqrt(2) at
# 0.5 and 4), out to where the two-sided p underflows.
z <- c(0, 1e-9, 0.01, 0.3, 0.7, 0.7071, 0.7072, 1, 1.2816, 1.6449, 1.96, 2.3263, 2.5758, 3, 3.29, 4,
       5, 5.6568, 5.6569, 6, 7, 8, 10, 12, 15, 20, 25, 30, 35, 37.5)
z <- c(-rev(z[z > 0 & z <= 8]), z)
write_table("pnorm_double.csv", "pnorm(z); two_sided = 2 * pnorm(-abs(z))",
            data.frame(z = z, lower = pnorm(z), two_sided = 2 * pnorm(-abs(z))))

# Quantiles over the whole range of doubles, both sides of |p - 0.5| = 0.425
# and of r = sqrt(-log(min(p, 1 - p))) = 5.
lo <- c(1e-300, 1e-200, 1e-100, 1e-50, 1e-20, 1e-12, exp(-25.01), exp(-24.99), 1e-10, 1e-6, 1e-4, 0.001,
        0.01, 0.05, 0.07, 0.0749, 0.0751, 0.1, 0.2, 0.3, 0.4, 0.45, 0.49, 0.4999, 0.499999)
p <- c(lo, 0.5, rev(1 - lo[lo > 1e-15]))
write_table("qnorm_double.csv", "qnorm(p)", data.frame(p = p, z = qnorm(p)))
