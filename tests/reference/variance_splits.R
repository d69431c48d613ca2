# Exact permutation p of the two-sample variance test by full enumeration:
# every split of the pooled values into a part of min(n1, n2) and the rest.
# A split whose two parts are both constant has no F and is left out; a
# split with one constant part has an infinite F and counts as extreme; the
# others count when their larger over smaller variance reaches the observed F
# (less 1e-9 of it, for rounding). Run by hand from the repository root:
#   Rscript tests/reference/variance_splits.R
# Needs the Debian package r-base-core. Writes tests/data/univariate/
# twosample_varsplits_data.csv (set, group, value) and
# twosample_varsplits_r.csv (set, F, p, splits counted).

out <- "tests/data/univariate"
ver <- R.version.string
num <- function(x) sprintf("%.17g", x)

sets <- list(
  list(x = c(1, 0, 1, 0, 0, 1, 0), y = c(1, 0, 0, 0, 0)),            # binary
  list(x = c(1, 1, 1, 1, 0, 1, 1), y = c(0, 0, 1, 1)),               # binary, large share of constant parts
  list(x = c(2, 2, 3, 2, 5), y = c(3, 3, 3, 4, 2, 3)),               # ties
  list(x = c(1.2, 3.4, 2.2, 5.1), y = c(2.0, 2.9, 4.4, 3.3, 6.0))    # no ties: no constant part
)

exact <- function(x, y) {
  z <- c(x, y); N <- length(z); k <- min(length(x), length(y))
  Fo <- max(var(x), var(y)) / min(var(x), var(y))
  S <- combn(N, k); count <- 0; valid <- 0
  for (i in seq_len(ncol(S))) {
    a <- z[S[, i]]; b <- z[-S[, i]]
    ca <- all(a == a[1]); cb <- all(b == b[1])
    if (ca && cb) next
    valid <- valid + 1
    if (ca || cb || max(var(a), var(b)) / min(var(a), var(b)) >= Fo * (1 - 1e-9)) count <- count + 1
  }
  c(F = Fo, p = count / valid, splits = valid)
}

con <- file(file.path(out, "twosample_varsplits_data.csv"), "w")
writeLines(c(paste0("# source: ", ver), "# call: the samples of tests/reference/variance_splits.R", "set,group,value"), con)
for (s in seq_along(sets)) {
  for (v in sets[[s]]$x) writeLines(paste(s, 1, num(v), sep = ","), con)
  for (v in sets[[s]]$y) writeLines(paste(s, 2, num(v), sep = ","), con)
}
close(con)

res <- t(sapply(sets, function(s) exact(s$x, s$y)))
con <- file(file.path(out, "twosample_varsplits_r.csv"), "w")
writeLines(c(paste0("# source: ", ver),
             "# call: full enumeration with combn; both parts constant left out, one constant part counted",
             "set,F,p,splits"), con)
for (s in seq_len(nrow(res))) writeLines(paste(s, num(res[s, "F"]), num(res[s, "p"]), num(res[s, "splits"]), sep = ","), con)
close(con)
