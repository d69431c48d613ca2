# Reference values for the normal, t, chi-square and studentized range
# distributions. Run by hand from the repository root:
#   Rscript tests/reference/numlib_distrib.R
# Writes tests/data/numlib/{qnorm,pnorm,qt,qchisq,ptukey}.csv

out <- "tests/data/numlib"
ver <- R.version.string
num <- function(x) sprintf("%.17g", x)

write_table <- function(file, call, df) {
  con <- file(file.path(out, file), "w")
  writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
  writeLines(paste(names(df), collapse = ","), con)
  for (i in seq_len(nrow(df)))
    writeLines(paste(vapply(df[i, ], function(v) num(v), ""), collapse = ","), con)
  close(con)
}

# Normal quantiles from 1e-10 to 1 - 1e-10, with both sides of |p - 0.5| = 0.42.
lo <- c(1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 5e-4, 0.001, 0.005, 0.01, 0.025, 0.05, 0.0799, 0.08,
        0.0801, 0.1, 0.15, 0.2, 0.3, 0.4, 0.45, 0.49)
p <- c(lo, 0.5, rev(1 - lo))
write_table("qnorm.csv", "qnorm(p)", data.frame(p = p, z = qnorm(p)))

# Normal tails: the central range |x| <= 1.28 and the upper tail up to 18.66.
x <- c(seq(-1.28, 1.28, by = 0.08), 1.281, 1.3, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 7.5, 8, 10, 12, 15, 18, 18.6)
write_table("pnorm.csv", "pnorm(x), pnorm(x, lower.tail = FALSE)",
            data.frame(x = x, lower = pnorm(x), upper = pnorm(x, lower.tail = FALSE)))

# Student t quantiles.
g <- expand.grid(p = c(0.0005, 0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.4, 0.6, 0.75, 0.9, 0.95, 0.975,
                       0.99, 0.995, 0.999, 0.9995),
                 df = c(1, 2, 3, 4, 5, 6, 7, 10, 30, 60, 120, 1000))
write_table("qt.csv", "qt(p, df)", data.frame(df = g$df, p = g$p, t = qt(g$p, g$df)))

# Chi-square upper-tail quantiles, both sides of df = 30.
g <- expand.grid(p = c(0.001, 0.01, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 0.99),
                 df = c(1, 2, 3, 5, 10, 20, 29, 30, 31, 50, 100))
write_table("qchisq.csv", "qchisq(p, df, lower.tail = FALSE)",
            data.frame(df = g$df, p = g$p, x = qchisq(g$p, g$df, lower.tail = FALSE)))

# Studentized range, including df 25000 and 25001, with the infinite-df values beside.
g <- expand.grid(q = c(0.5, 1, 2, 3, 3.5, 4, 5, 6, 8),
                 nmeans = c(2, 3, 5, 10),
                 df = c(2, 3, 5, 10, 20, 60, 120, 121, 500, 5000, 25000, 25001),
                 nranges = c(1, 2))
write_table("ptukey.csv", "p = ptukey(q, nmeans, df, nranges), pinf = ptukey(q, nmeans, Inf, nranges)",
            data.frame(q = g$q, nmeans = g$nmeans, df = g$df, nranges = g$nranges,
                       p = ptukey(g$q, g$nmeans, g$df, g$nranges),
                       pinf = ptukey(g$q, g$nmeans, Inf, g$nranges)))
