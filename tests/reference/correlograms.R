# Reference values of the correlogram windows:
# Rscript tests/reference/correlograms.R   (writes tests/data/timeseries/correlograms_*.csv)
out <- function(file, header, df) {
  con <- file(file.path("tests/data/timeseries", file), "w")
  writeLines(header, con)
  write.table(df, con, sep = ",", row.names = FALSE, col.names = TRUE, quote = FALSE, na = "NA")
  close(con)
}
ver <- R.version.string

# Autocorrelation of lh: cor of the overlapping parts, lags 0 .. n div 2 - 1.
x <- as.numeric(datasets::lh); n <- length(x)
lags <- 0:(n %/% 2 - 1)
r <- sapply(lags, function(k) cor(x[1:(n - k)], x[(1 + k):n]))
out("correlograms_lh.csv", c("# datasets::lh: value rows 0,i,x; lag rows 1,k,cor(x[1:(n-k)], x[(1+k):n])", paste("#", ver)),
    rbind(data.frame(kind = 0, a = seq_len(n), b = sprintf("%.17g", x)),
          data.frame(kind = 1, a = lags, b = sprintf("%.17g", r))))

# presidents (with gaps): the sums of the two parts with their own means.
y <- as.numeric(datasets::presidents); n <- length(y)
tr <- function(y, k) {
  a <- y[1:(n - k)]; b <- y[(1 + k):n]
  ma <- mean(a, na.rm = TRUE); mb <- mean(b, na.rm = TRUE)
  both <- !is.na(a) & !is.na(b)
  sab <- sum((a[both] - ma) * (b[both] - mb))
  saa <- sum((a[!is.na(a)] - ma)^2); sbb <- sum((b[!is.na(b)] - mb)^2)
  sab / sqrt(saa * sbb)
}
lags <- 0:(n %/% 2 - 1)
out("correlograms_presidents.csv",
    c("# datasets::presidents (NA = empty): value rows 0,i,x; lag rows 1,k,r by the sums of the two parts with their own means", paste("#", ver)),
    rbind(data.frame(kind = 0, a = seq_len(n), b = ifelse(is.na(y), "NA", sprintf("%.17g", y))),
          data.frame(kind = 1, a = lags, b = sprintf("%.17g", sapply(lags, function(k) tr(y, k))))))

# Cross correlation of mdeaths and fdeaths: series 1 at t with series 2 at t - L.
y1 <- as.numeric(datasets::mdeaths); y2 <- as.numeric(datasets::fdeaths)
cn <- max(length(y1), length(y2)) %/% 2
rows <- NULL
for (L in -cn:cn) {
  t <- 1:length(y1); t <- t[t - L >= 1 & t - L <= length(y2)]
  a <- y1[t]; b <- y2[t - L]
  ct <- cor.test(a, b)
  rows <- rbind(rows, data.frame(kind = 1, a = L, b = sprintf("%.17g", unname(ct$estimate)), c = sprintf("%.17g", ct$p.value)))
}
out("correlograms_deaths.csv",
    c("# datasets::mdeaths (kind 0), fdeaths (kind 2): rows kind,i,x,0; lag rows 1,L,r,p: cor.test(y1[t], y2[t - L])", paste("#", ver)),
    rbind(data.frame(kind = 0, a = seq_along(y1), b = y1, c = 0), data.frame(kind = 2, a = seq_along(y2), b = y2, c = 0), rows))

# Autoassociation chi-square p values (prop.test with Yates's correction): 1 1 2 2
# 1 1 2 2, a longer sequence and 1 2 1 2 3 3 1 2 3 1 2 2 3 1.
assoc <- function(s) {
  n <- length(s); cn <- n %/% 2; v <- s[!is.na(s)]; i <- length(v)
  cnt <- table(v); d <- (sum(cnt^2) - i) / (i^2 - i)
  res <- NULL
  for (k in 0:(cn - 1)) {
    a <- s[1:(n - k)]; b <- s[(1 + k):n]; ok <- !is.na(a) & !is.na(b)
    m <- sum(ok); e <- sum(a[ok] == b[ok])
    # One-sample proportion test of e equal pairs out of m against d, with
    # Yates's continuity correction.
    p <- suppressWarnings(prop.test(e, m, p = d, correct = TRUE)$p.value)
    res <- rbind(res, data.frame(kind = 1, a = k, b = sprintf("%.17g", e / m), c = sprintf("%.17g", p)))
  }
  list(d = d, rows = res)
}
s1 <- c(1, 1, 2, 2, 1, 1, 2, 2)
s2 <- c(3, 1, 1, 2, 2, 2, 3, 1, NA, 2, 3, 3, 1, 2, 1, 1, 2, 3, 3, 3, 2, 1)
s3 <- c(1, 2, 1, 2, 3, 3, 1, 2, 3, 1, 2, 2, 3, 1)
a1 <- assoc(s1); a2 <- assoc(s2); a3 <- assoc(s3)
out("correlograms_assoc.csv",
    c("# autoassociation: sequence rows 0,set,i,x; expected rows 2,set,d,0; lag rows 2+set,k,e/m,prop.test(e, m, p = d, correct = TRUE)$p.value",
      paste("#", ver)),
    rbind(data.frame(kind = 0, a = 1, b = seq_along(s1), c = s1), data.frame(kind = 0, a = 2, b = seq_along(s2), c = ifelse(is.na(s2), "NA", s2)),
          data.frame(kind = 0, a = 3, b = seq_along(s3), c = s3),
          data.frame(kind = 2, a = 1, b = sprintf("%.17g", a1$d), c = 0), data.frame(kind = 2, a = 2, b = sprintf("%.17g", a2$d), c = 0),
          data.frame(kind = 2, a = 3, b = sprintf("%.17g", a3$d), c = 0),
          transform(a1$rows, kind = 3), transform(a2$rows, kind = 4), transform(a3$rows, kind = 5)))

# Mantel correlogram matrix: 10 rows drifting along a sequence, 4 columns.
suppressPackageStartupMessages(library(vegan))
set.seed(92)
X <- round(outer(1:10, 1:4, function(i, j) 5 + i * j / 3) + matrix(runif(40, 0, 3), 10, 4), 4)
E <- as.matrix(dist(X)); B <- as.matrix(vegdist(X, method = "bray"))
rows <- NULL
for (i in 1:10) rows <- rbind(rows, data.frame(kind = 0, a = i, b = 0, c = X[i, 1], d = X[i, 2], e = X[i, 3], f = X[i, 4]))
for (i in 1:10) for (j in 1:10)
  rows <- rbind(rows, data.frame(kind = 1, a = i, b = j, c = sprintf("%.17g", -E[i, j]), d = sprintf("%.17g", 1 - B[i, j]), e = 0, f = 0))
out("correlograms_mantel.csv",
    c("# Mantel correlogram fixture: data rows 0,i,0,x1..x4; matrix rows 1,i,j,-dist(X)[i,j],1 - vegdist(X, 'bray')[i,j]",
      paste("#", ver, "vegan", as.character(packageVersion("vegan")))), rows)
