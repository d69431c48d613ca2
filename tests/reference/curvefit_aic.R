# Akaike's criterion of the curve fits from R's AIC().
# Run by hand from the repository root:
#   Rscript tests/reference/curvefit_aic.R
# Writes tests/data/model/curvefit_aic_r.csv: case, model, n, K (parameters
# counted by logLik, the error variance included), AIC(fit) and
# AICc = AIC + 2K(K + 1)/(n - K - 1) (NA when n - K - 1 <= 0):
#   case 1: x = 1..10, y below, lm(y ~ poly(x, k, raw = TRUE)), model k = 1..5
#   case 2: the same with y times 100
#   case 3: Puromycin untreated (curvefit_data.csv set 3): model 0 lm(rate ~ conc),
#           5 nls Michaelis-Menten, 2 nls power a x^b (no constant)
#   case 4: x = 0..15, y = sin(0.9 x) + 0.1 x: lm on a constant, cos and sin of
#           2 pi x / P for P = 7 (model 1) and also P = 3.5 (model 2)
out <- "tests/data/model/curvefit_aic_r.csv"
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))
con <- file(out, "w")
cat(sprintf("# source: %s\n", R.version.string), file = con)
cat("# AIC(fit) of lm and nls, K = attr(logLik(fit), \"df\"); see tests/reference/curvefit_aic.R\n", file = con)
cat("case,model,n,K,aic,aicc\n", file = con)
row <- function(case, model, fit) {
  n <- nobs(fit); K <- attr(logLik(fit), "df"); a <- AIC(fit)
  cc <- if (n - K - 1 > 0) a + 2 * K * (K + 1) / (n - K - 1) else NA
  cat(paste(case, model, n, K, num(a), num(cc), sep = ","), "\n", sep = "", file = con)
}
x <- 1:10
y <- c(2.1, 3.9, 6.2, 7.8, 10.3, 11.9, 14.4, 15.8, 18.5, 19.7)
for (s in c(1, 100)) for (k in 1:5) row(if (s == 1) 1 else 2, k, lm(I(s * y) ~ poly(x, k, raw = TRUE)))
pur <- Puromycin[Puromycin$state == "untreated", ]
row(3, 0, lm(rate ~ conc, pur))
ctl <- nls.control(maxiter = 1000, tol = 1e-6, minFactor = 1e-10)
row(3, 5, nls(rate ~ a * conc / (b + conc), pur, start = c(a = 200, b = 0.1), control = ctl))
row(3, 2, nls(rate ~ a * conc^b, pur, start = c(a = 100, b = 0.3), control = ctl))
sx <- 0:15
sy <- sin(0.9 * sx) + 0.1 * sx
row(4, 1, lm(sy ~ cos(2 * pi * sx / 7) + sin(2 * pi * sx / 7)))
row(4, 2, lm(sy ~ cos(2 * pi * sx / 7) + sin(2 * pi * sx / 7) + cos(2 * pi * sx / 3.5) + sin(2 * pi * sx / 3.5)))
close(con)
