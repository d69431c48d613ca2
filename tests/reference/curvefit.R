# Reference values of the curve fits from R.
# Run by hand from the repository root:
#   Rscript tests/reference/curvefit.R
# Needs R's datasets and the Debian package r-cran-boot.
# Writes tests/data/model/:
#   curvefit_data.csv     the pairs (set, x, y): 1 trees (Girth, Volume),
#                         2 pressure (temperature, pressure), 3 Puromycin
#                         untreated (conc, rate)
#   curvefit_poly_r.csv   per set and order: lm(y ~ poly(x, order, raw = TRUE)),
#                         residual sum of squares, R^2, F, its p and a0..a5
#   curvefit_resid_r.csv  per set and order: fitted() and resid() by row
#   curvefit_boot_r.csv   trees, order 2: boot.ci(type = "basic") limits of a0..a2
#                         from boot(R = 1999) of the cases
suppressMessages(library(boot))
out <- "tests/data/model/"
header <- sprintf("# source: %s; boot %s\n", R.version.string, packageVersion("boot"))
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))

pur <- Puromycin[Puromycin$state == "untreated", ]
sets <- list(
  data.frame(x = trees$Girth, y = trees$Volume),
  data.frame(x = pressure$temperature, y = pressure$pressure),
  data.frame(x = pur$conc, y = pur$rate)
)

con <- file(paste0(out, "curvefit_data.csv"), "w")
cat(header, file = con)
cat("# sets: 1 trees (Girth, Volume), 2 pressure (temperature, pressure), 3 Puromycin untreated (conc, rate)\n",
    file = con)
cat("set,x,y\n", file = con)
for (s in seq_along(sets)) {
  d <- sets[[s]]
  cat(paste(s, num(d$x), num(d$y), sep = ","), sep = "\n", file = con)
}
close(con)

cases <- list(c(1, 2), c(2, 1), c(2, 3), c(2, 5), c(1, 1), c(1, 4))
con <- file(paste0(out, "curvefit_poly_r.csv"), "w")
con2 <- file(paste0(out, "curvefit_resid_r.csv"), "w")
cat(header, file = con)
cat("# fit <- lm(y ~ poly(x, order, raw = TRUE)); chi2 = deviance(fit); summary(fit)$r.squared, $fstatistic;\n",
    "# p = pf(F, df1, df2, lower.tail = FALSE); a = coef(fit), NA beyond the order\n", sep = "", file = con)
cat("set,order,n,chi2,r2,F,p,a0,a1,a2,a3,a4,a5\n", file = con)
cat(header, file = con2)
cat("# fitted(fit) and resid(fit) of the fits of curvefit_poly_r.csv\n", file = con2)
cat("set,order,row,fitted,resid\n", file = con2)
for (cs in cases) {
  d <- sets[[cs[1]]]
  k <- cs[2]
  fit <- lm(y ~ poly(x, k, raw = TRUE), data = d)
  sm <- summary(fit)
  f <- sm$fstatistic
  a <- c(unname(coef(fit)), rep(NA, 5 - k))
  p <- pf(f[1], f[2], f[3], lower.tail = FALSE)
  cat(paste(cs[1], k, nrow(d), num(deviance(fit)), num(sm$r.squared), num(f[1]), num(p),
            paste(num(a), collapse = ","), sep = ","), "\n", sep = "", file = con)
  cat(paste(cs[1], k, seq_len(nrow(d)), num(fitted(fit)), num(resid(fit)), sep = ","), sep = "\n", file = con2)
}
close(con)
close(con2)

set.seed(20261214)
d <- sets[[1]]
stat <- function(d, i) coef(lm(y ~ x + I(x^2), data = d[i, ]))
b <- boot(d, stat, R = 1999)
con <- file(paste0(out, "curvefit_boot_r.csv"), "w")
cat(header, file = con)
cat("# set.seed(20261214); boot(trees cases, coef(lm(Volume ~ Girth + I(Girth^2))), R = 1999);\n",
    "# boot.ci(b, type = \"basic\", index = i)$basic[4:5]; sd = sd(b$t[, i]) for the Monte Carlo error\n",
    sep = "", file = con)
cat("coef,estimate,lo,hi,sd\n", file = con)
for (i in 1:3) {
  ci <- boot.ci(b, type = "basic", index = i)$basic[4:5]
  cat(paste(i - 1, num(b$t0[i]), num(ci[1]), num(ci[2]), num(sd(b$t[, i])), sep = ","), "\n", sep = "", file = con)
}
close(con)

# Edge cases of the polynomial statistics: small fits and missing cells.
# curvefit_edge_r.csv: case, order, chi2 = deviance, r2, F, p (NA where lm has none)
M <- NA
edge <- list(
  list(x = c(1, 2, 3), y = c(1, 3, 2), k = 1),
  list(x = c(1, 2, 3), y = c(1, 3, 2), k = 2),
  list(x = c(1, 2, 3, 4), y = c(1, 3, 2, 5), k = 2),
  list(x = c(1, M, 2, 3, 4, 5), y = c(1, 7, 3, M, 2, 5), k = 1)
)
con <- file(paste0(out, "curvefit_edge_r.csv"), "w")
cat(header, file = con)
cat("# cases 1-4 of Polynomial.EdgeCasesOfTheStatistics: lm(y ~ poly(x, k, raw = TRUE)) on the complete rows\n",
    file = con)
cat("case,order,chi2,r2,F,p\n", file = con)
for (i in seq_along(edge)) {
  e <- edge[[i]]
  fit <- lm(y ~ poly(x, e$k, raw = TRUE), data = data.frame(x = e$x, y = e$y))
  sm <- suppressWarnings(summary(fit))
  f <- sm$fstatistic
  if (fit$df.residual > 0) {
    fv <- f[1]; p <- pf(f[1], f[2], f[3], lower.tail = FALSE)
  } else {
    fv <- NA_real_; p <- NA_real_
  }
  cat(paste(i, e$k, num(deviance(fit)), num(sm$r.squared), num(fv), num(p), sep = ","), "\n", sep = "", file = con)
}
close(con)

# Nonlinear models: more data sets in curvefit_data.csv's sets 4-8 (appended
# below), and least-squares fits by nls written as y = f(x) of the models:
#   4 Loblolly (age, height)         von Bertalanffy, Logistic, Gompertz
#   5 DNase run 1 (conc, density)    Hill with and without the constant d
#   6 a Gaussian peak (set.seed(6); x = 1..30, 10 exp(-(x - 15)^2 / 32) + N(0, 0.3))
#   7 trees (Girth, Volume)          Power with and without the constant
#   8 Indometh subject 1 (time, conc) Exponential with and without the constant
#   3 Puromycin untreated             Michaelis-Menten
#   1 trees                           Linear and Quadratic by lm, with and without intercept
# curvefit_nls_r.csv: set, eq (model index), zero, a, b, c, d (0 where unused), rss
set.seed(6)
gx <- 1:30
gy <- 10 * exp(-(gx - 15)^2 / 32) + rnorm(30, 0, 0.3)
ind <- Indometh[Indometh$Subject == 1, ]
dn <- DNase[DNase$Run == 1, ]
more <- list(
  data.frame(x = Loblolly$age, y = Loblolly$height),
  data.frame(x = dn$conc, y = dn$density),
  data.frame(x = gx, y = gy),
  data.frame(x = trees$Girth, y = trees$Volume),
  data.frame(x = ind$time, y = ind$conc)
)
con <- file(paste0(out, "curvefit_data.csv"), "a")
for (s in seq_along(more)) {
  d <- more[[s]]
  cat(paste(s + 3, num(d$x), num(d$y), sep = ","), sep = "\n", file = con)
}
close(con)
all <- c(sets, more)
ctl <- nls.control(maxiter = 1000, tol = 1e-6, minFactor = 1e-10)
fits <- list(
  list(3, 5, 0, rate ~ a * conc / (b + conc), pur, c(a = 200, b = 0.1)),
  list(4, 4, 0, y ~ a * (1 - b * exp(-c * x)), all[[4]], c(a = 70, b = 1, c = 0.1)),
  list(4, 6, 0, y ~ a / (b * exp(-c * x) + 1), all[[4]], c(a = 60, b = 20, c = 0.3)),
  list(4, 7, 0, y ~ a * exp(b * exp(c * x)), all[[4]], c(a = 70, b = -4, c = -0.2)),
  list(5, 9, 0, y ~ d + (a - d) / ((b / x)^c + 1), all[[5]], c(a = 2, b = 3, c = 1, d = 0)),
  list(5, 9, 1, y ~ a / ((b / x)^c + 1), all[[5]], c(a = 2, b = 3, c = 1)),
  list(6, 8, 0, y ~ a * exp(-(x - b)^2 / (2 * c^2)), all[[6]], c(a = 10, b = 15, c = 4)),
  list(7, 2, 0, y ~ a * x^b + c, all[[7]], c(a = 0.1, b = 2, c = 0)),
  list(7, 2, 1, y ~ a * x^b, all[[7]], c(a = 0.1, b = 2)),
  list(8, 3, 0, y ~ a * exp(b * x) + c, all[[8]], c(a = 2, b = -1, c = 0)),
  list(8, 3, 1, y ~ a * exp(b * x), all[[8]], c(a = 2, b = -1))
)
con <- file(paste0(out, "curvefit_nls_r.csv"), "w")
cat(header, file = con)
cat("# nls(formula, start, control = nls.control(maxiter = 1000, tol = 1e-6, minFactor = 1e-10)); coef() as a, b, c, d; deviance();\n",
    "# Linear and Quadratic (eq 0, 1) by lm(y ~ x), lm(y ~ x - 1), lm(y ~ I(x^2) + x), lm(y ~ I(x^2) + x - 1)\n",
    sep = "", file = con)
cat("set,eq,zero,a,b,c,d,rss\n", file = con)
row <- function(set, eq, zero, p, rss) {
  p <- c(p, rep(0, 4 - length(p)))
  cat(paste(set, eq, zero, paste(num(p), collapse = ","), num(rss), sep = ","), "\n", sep = "", file = con)
}
for (f in fits) {
  d <- if (f[[1]] == 3) f[[5]] else f[[5]]
  m <- nls(f[[4]], data = d, start = f[[6]], control = ctl)
  cf <- coef(m)
  p <- c(cf["a"], cf["b"], if ("c" %in% names(cf)) cf["c"] else 0, if ("d" %in% names(cf)) cf["d"] else 0)
  row(f[[1]], f[[2]], f[[3]], unname(p), deviance(m))
}
tr <- all[[1]]
m <- lm(y ~ x, tr); row(1, 0, 0, c(coef(m)[2], coef(m)[1]), deviance(m))
m <- lm(y ~ x - 1, tr); row(1, 0, 1, c(coef(m)[1], 0), deviance(m))
m <- lm(y ~ I(x^2) + x, tr); row(1, 1, 0, c(coef(m)[2], coef(m)[3], coef(m)[1]), deviance(m))
m <- lm(y ~ I(x^2) + x - 1, tr); row(1, 1, 1, c(coef(m)[1], coef(m)[2], 0), deviance(m))
close(con)
