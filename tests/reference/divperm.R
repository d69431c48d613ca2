# Reference p values of the diversity permutation test: plots 1 and 2 of
# t(BCI), eleven statistics (plain versions) of 99,999 random tables from
# r2dtable with the observed taxon and plot totals; p = (k + 1) / (B + 1), k the
# tables whose absolute difference is at least the observed one.
#   Rscript tests/reference/divperm.R   (from the repository root)
data(BCI, package = "vegan")
set.seed(1)
out <- "tests/data/diversity"
B <- 99999
fx <- function(a, N, S) a * log(1 + N / a) - S
fisher <- function(N, S) {
  x1 <- 1e-4; x2 <- 1000; f1 <- fx(x1, N, S); f2 <- fx(x2, N, S)
  if (f1 * f2 >= 0) return(0)
  if (f1 < 0) { r <- x1; dx <- x2 - x1 } else { r <- x2; dx <- x1 - x2 }
  for (k in 1:100) { dx <- dx / 2; m <- r + dx; fm <- fx(m, N, S); if (fm < 0) r <- m
    if (abs(dx) < 5e-5 || fm == 0) break }
  r
}
stats <- function(x) {
  N <- sum(x); x <- x[x > 0]; S <- length(x); p <- x / N
  D <- sum(p^2); H <- -sum(p * log(p))
  c(S, N, D, H, exp(H) / S, 1 - D, S / sqrt(N), (S - 1) / log(N), if (S > 1) H / log(S) else 0,
    fisher(N, S), max(x) / N)
}
tab <- cbind(as.numeric(BCI[1, ]), as.numeric(BCI[2, ]))
tab <- tab[rowSums(tab) > 0, ]
obs <- abs(stats(tab[, 1]) - stats(tab[, 2]))
k <- numeric(11)
for (t in r2dtable(B, rowSums(tab), colSums(tab))) {
  d <- abs(stats(t[, 1]) - stats(t[, 2]))
  k <- k + (d >= obs)
}
p <- (k + 1) / (B + 1)
con <- file(file.path(out, "divperm.csv"), "w")
writeLines(sprintf("# p of plots 1 and 2 of t(BCI) from %d r2dtable tables, set.seed(1); %s; statistic,p", B,
                   R.version.string), con)
write.table(data.frame(c("S", "N", "D", "H", "E", "Simpson", "Menhinick", "Margalef", "J", "Fisher", "Berger"), p),
            con, sep = ",", quote = FALSE, row.names = FALSE, col.names = FALSE)
close(con)
