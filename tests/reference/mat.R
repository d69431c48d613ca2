# Reference values for the modern analogue technique and its semivariogram:
# a hand transcription in R of the method as the program documents it (no
# package implements this exact variant), on vegan's varespec with varechem's
# pH as the variable; the first 18 rows are modern, the last 6 downcore.
#   Rscript tests/reference/mat.R
# Writes tests/data/multivariate/calib_vare.csv (the data),
# mat_vare_r.csv and mat_semivariogram_r.csv.
suppressMessages(library(vegan))
data(varespec); data(varechem)
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", vegan ", packageVersion("vegan"))
fmt <- function(x) formatC(x, digits = 17, format = "g")
header <- function(file, call) writeLines(c(paste("# source:", ver), paste("# call:", call)), file)
ph <- varechem$pH; ph[19:24] <- NA
dat <- cbind(pH = ph, varespec)
f <- paste0(out, "calib_vare.csv")
header(f, "cbind(pH = varechem$pH with rows 19-24 NA, varespec); first column the site name")
suppressWarnings(write.table(cbind(site = rownames(dat), dat), f, append = TRUE, sep = ",", row.names = FALSE,
                             quote = FALSE, na = "NA"))

P <- as.matrix(varespec) / rowSums(varespec)
mod <- P[1:18, ]; pal <- P[19:24, ]; env <- ph[1:18]
ntax <- ncol(P)
sdk <- apply(mod, 2, sd)
diss <- function(a, b, measure) {
  switch(measure + 1,
    sum(abs(a - b)),
    sum((a - b)^2),
    { A <- sqrt(sum(a^2)); B <- sqrt(sum(b^2)); if (A > 0 && B > 0) sum((a / A - b / B)^2) else 0 },
    { s <- a + b; sum(abs(a - b)[s != 0] / s[s != 0]) },
    { k <- sdk > 0; sum((a - b)[k]^2 / sdk[k]) },
    sum((sqrt(a) - sqrt(b))^2),
    { s <- a + b; sum((a - b)[s != 0]^2 / s[s != 0]) },
    { d <- sum(a + b); if (d == 0) 0 else min(sum(abs(a - b)) / d, 1) })
}
dmat <- function(A, B, measure) outer(seq_len(nrow(A)), seq_len(nrow(B)),
                                      Vectorize(function(i, j) diss(A[i, ], B[j, ], measure)))
recon <- function(dist, leaveout, weighting, nretain, threshold, jump, jumplevel) {
  sapply(seq_len(nrow(dist)), function(t) {
    o <- order(dist[t, ]); d <- dist[t, o]; idx <- o
    if (leaveout) { d <- d[-1]; idx <- idx[-1] }
    if ((d[1] == 0 && weighting != 0) || d[1] > threshold) return(env[idx[1]])
    S <- 0; W <- 0
    for (k in seq_len(min(nretain, length(d)))) {
      if (!(d[k] > threshold)) {
        w <- switch(weighting + 1, 1, 1 / d[k], 1 / k)
        S <- S + w * env[idx[k]]; W <- W + w
      }
      if (jump && k >= 2) {
        J <- if (d[k - 1] == 0) 100 else (d[k] / d[k - 1] - 1) * 100
        if (J >= jumplevel) break
      }
    }
    S / W
  })
}
pairs <- function(m) { v <- c(); for (l in 2:nrow(m)) for (k in 1:(l - 1)) v <- c(v, m[l, k]); v }
rows <- list()
for (measure in 0:7) {
  md <- dmat(mod, mod, measure); cd <- dmat(pal, mod, measure)
  pv <- sort(pairs(md)); auto <- signif(pv[max(1, trunc(0.1 * length(pv)))], 4)
  for (weighting in 0:2) for (jump in 0:1) for (th in 0:1) {
    threshold <- if (th == 0) 0 else auto
    cv <- recon(md, TRUE, weighting, 5, threshold, jump == 1, 20)
    rc <- recon(cd, FALSE, weighting, 5, threshold, jump == 1, 20)
    rows[[length(rows) + 1]] <- data.frame(measure = measure, weighting = weighting, jump = jump, auto = th,
                                           kind = c(rep(1, 18), rep(2, 6)), i = c(1:18, 1:6), value = fmt(c(cv, rc)))
  }
  rows[[length(rows) + 1]] <- data.frame(measure = measure, weighting = -1, jump = 0, auto = 1, kind = 3, i = 1,
                                         value = fmt(auto))
}
f <- paste0(out, "mat_vare_r.csv")
header(f, "hand transcription: 8 measures x 3 weightings x jump (level 20) off/on x threshold 0/automatic, 5 analogues; kind 1 cross-validated, 2 downcore, 3 automatic threshold")
suppressWarnings(write.table(do.call(rbind, rows), f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))

# Semivariogram of squared chord: the bins, lm of each model at range 0.8 max,
# and the grid search of the 4004 fits.
md <- dmat(mod, mod, 5)
dv <- pairs(md); sv <- c(); for (l in 2:18) for (k in 1:(l - 1)) sv <- c(sv, (env[l] - env[k])^2 / 2)
mx <- max(dv); nb <- 10
# A class without pairs has no mean and is left out.
bd <- bs <- c()
for (j in 1:nb) { sel <- dv >= (j - 1) * mx / nb & dv < j * mx / nb
  if (any(sel)) { bd <- c(bd, mean(dv[sel])); bs <- c(bs, mean(sv[sel])) } }
nf <- length(bd)
shape <- function(x, model, range) { r <- x / range
  switch(model + 1, ifelse(x <= range, 1.5 * r - 0.5 * r^3, 1), 1 - exp(-r), 1 - exp(-r^2),
         ifelse(x <= range, 7 * r^2 - 8.75 * r^3 + 3.5 * r^5 - 0.75 * r^7, 1)) }
srows <- data.frame(kind = c(rep(1, nf), rep(2, nf)), model = -1, i = c(1:nf, 1:nf), value = fmt(c(bd, bs)))
for (model in 0:3) {
  fit <- lm(bs ~ shape(bd, model, 0.8 * mx))
  srows <- rbind(srows, data.frame(kind = 3, model = model, i = 1:2, value = fmt(unname(coef(fit)))))
}
best <- Inf
for (model in 0:3) for (j in 0:1000) {
  range <- mx / 2 + j * mx / 1000
  fit <- lm.fit(cbind(1, shape(bd, model, range)), bs)
  chisq <- sum(fit$residuals^2)
  if (chisq < best) { best <- chisq; bm <- model; br <- range; ba <- fit$coefficients }
}
srows <- rbind(srows, data.frame(kind = 4, model = bm, i = 1:3, value = fmt(c(br, ba))))
f <- paste0(out, "mat_semivariogram_r.csv")
header(f, "squared chord pairs of the 18 modern samples: kind 1 bin means of dissimilarity, 2 of semivariance (of the 10 bins those holding pairs); 3 lm(binsvec ~ shape(bindvec)) at range 0.8 max; 4 grid search over 4 models x 1001 ranges: range, nugget, scale")
suppressWarnings(write.table(srows, f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
