# Reference values of the abundance models on plot 1 of t(BCI) ("bci1") and on
# all plots pooled ("pooled"):
#  - broken stick: fitted(vegan::rad.null(x)) at every rank;
#  - geometric: lm(log10(x) ~ seq_along(x)) of the sorted abundances;
#  - chi-square of both on the ranks with an expected abundance of at least 2:
#    pchisq(chisq, df, lower.tail = FALSE), df = bins - 2 (geometric), - 1 (stick);
#  - log series: vegan::fisher.alpha;
#  - log-normal: a hand transcription of the octave fit (octaves 2^(k-1), moments
#    of log10 abundance, theta interpolated in src/diversity/thetatable.h, the
#    five-term normal polynomial, S*, expected counts per octave) and its test.
#   Rscript tests/reference/abundance.R   (from the repository root)
suppressMessages(library(vegan))
data(BCI)
out <- "tests/data/diversity/abundance.csv"
g <- function(x) formatC(x, digits = 17, format = "g")
lines <- c(sprintf("# vegan %s, %s; case,quantity,index,value", packageVersion("vegan"), R.version.string))
put <- function(case, what, v) lines <<- c(lines, paste(case, what, seq_along(v), g(v), sep = ","))

tab <- readLines("src/diversity/thetatable.h")
tab <- tab[grepl("^    [0-9]", tab)]
theta <- as.numeric(unlist(strsplit(gsub("[ ,]+$", "", gsub("^ +", "", tab)), ", *")))
stopifnot(length(theta) == 810)
THETA <- function(X) {
  if (X < 0.05) return(0)
  u <- (X - 0.04899999) * 1000; a <- trunc(u); f <- u - a
  theta[a] + (theta[a + 1] - theta[a]) * f
}
PROB <- function(X) {
  z <- abs(X); t <- 1 / (1 + 0.2316419 * z)
  q <- 0.3989423 * exp(-z^2 / 2) * t * (0.3193815 + t * (-0.3565638 + t * (1.781478 + t * (-1.821256 + t * 1.330274))))
  if (X > 0) 1 - q else q
}
chi <- function(o, e, k) { keep <- e >= 2; c(sum((o[keep] - e[keep])^2 / e[keep]), sum(keep) - k) }

for (case in c("bci1", "pooled")) {
  x <- if (case == "bci1") as.numeric(BCI[1, ]) else colSums(BCI)
  x <- sort(x[x > 0], decreasing = TRUE); S <- length(x)
  stick <- fitted(rad.null(x)); put(case, "stick", stick)
  cs <- chi(x, stick, 1); put(case, "stickchi", c(cs[1], cs[2], pchisq(cs[1], cs[2], lower.tail = FALSE)))
  co <- coef(lm(log10(x) ~ seq_along(x))); put(case, "geomcoef", co)
  ge <- 10^(co[1] + co[2] * seq_len(S))
  cg <- chi(x, ge, 2); put(case, "geomchi", c(cg[1], cg[2], pchisq(cg[1], cg[2], lower.tail = FALSE)))
  put(case, "fisher", fisher.alpha(x))
  # Log-normal over octaves.
  T <- 2^(0:15); O <- numeric(17); y <- c()
  for (c in x) { k <- which(T[-16] <= c & c < T[-1]) + 1; if (length(k)) { O[k] <- O[k] + 1; y <- c(y, log10(c)) } }
  m <- length(y); s2 <- (sum(y^2) - sum(y)^2 / m) / (m - 1); yb <- mean(y); x0 <- log10(0.5)
  gam <- s2 / (yb - x0)^2; th <- THETA(gam)
  mu <- yb - th * (yb - x0); sig2 <- s2 + th * (yb - x0)^2; sig <- sqrt(sig2)
  Sst <- m / (1 - PROB((x0 - mu) / sig))
  F <- function(b) Sst * PROB((b - mu) / sig)
  up <- c(log10(T[2:16] - 0.5), log10(65533))
  Fs <- sapply(c(-0.301031, up), F); E <- diff(Fs)
  put(case, "lognormal", c(mu, sig2, Sst, m, gam, th))
  put(case, "octaves", O[2:17])
  put(case, "expected", E)
  cl <- chi(O[2:17], E, 2); put(case, "lognormalchi", c(cl[1], cl[2], pchisq(cl[1], cl[2], lower.tail = FALSE)))
}
writeLines(lines, out)
