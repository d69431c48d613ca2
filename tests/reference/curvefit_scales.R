# Reference values of the nonlinear curve fits on data of very different
# magnitudes (values from about 0.01 to 1e5), from R's nls.
# Run by hand from the repository root:
#   Rscript tests/reference/curvefit_scales.R
# Needs only R's datasets. Writes tests/data/model/:
#   curvefit_scales_data.csv  the pairs (set, x, y):
#     1 airmiles (year - 1936, passenger miles: 412 to 30514)
#     2 uspop (decade since 1780, millions: 3.93 to 203.2)
#     3 Puromycin treated (conc 0.02 to 1.1, rate 47 to 207)
#     4 morley Speed, counts in bins of 25 (bin middle 612.5 to 1087.5, count)
#     5 Orange tree 1 (age 118 to 1582, circumference 30 to 145)
#     6 pressure from 60 degrees (temperature, pressure 0.03 to 806)
#   curvefit_scales_nls_r.csv  set, eq (model index), zero, a, b, c, d (0 where
#     unused), rss: nls least-squares fits of the models written as y = f(x)
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))
out <- "tests/data/model/"
header <- sprintf("# source: %s, nls of package stats\n", R.version.string)

br <- seq(600, 1100, 25)
mor <- hist(morley$Speed, breaks = br, plot = FALSE)
orange <- Orange[Orange$Tree == 1, ]
pr <- pressure[pressure$temperature >= 60, ]
pur <- Puromycin[Puromycin$state == "treated", ]
sets <- list(
  data.frame(x = seq_along(airmiles), y = as.numeric(airmiles)),
  data.frame(x = seq_along(uspop), y = as.numeric(uspop)),
  data.frame(x = pur$conc, y = pur$rate),
  data.frame(x = mor$mids, y = mor$counts),
  data.frame(x = orange$age, y = orange$circumference),
  data.frame(x = pr$temperature, y = pr$pressure)
)
con <- file(paste0(out, "curvefit_scales_data.csv"), "w")
cat(header, file = con)
cat("# sets: 1 airmiles (year - 1936), 2 uspop (decade since 1780), 3 Puromycin treated (conc, rate),\n",
    "# 4 morley Speed counts in bins of 25 from 600 (hist(..., plot = FALSE)$mids, $counts), 5 Orange tree 1 (age,\n",
    "# circumference), 6 pressure with temperature >= 60 (temperature, pressure)\n", sep = "", file = con)
cat("set,x,y\n", file = con)
for (s in seq_along(sets)) {
  d <- sets[[s]]
  cat(paste(s, num(d$x), num(d$y), sep = ","), sep = "\n", file = con)
}
close(con)

# Models by index: 2 Power a x^b + c, 3 Exponential a exp(b x) + c, 4 von
# Bertalanffy a (1 - b exp(-c x)), 5 Michaelis-Menten a x / (b + x), 6 Logistic
# a / (b exp(-c x) + 1), 7 Gompertz a exp(b exp(c x)), 8 Gaussian
# a exp(-(x - b)^2 / (2 c^2)), 9 Hill d + (a - d) / ((b / x)^c + 1); zero = 1
# drops the constant c (Power, Exponential) or d (Hill).
# The tightest of these tolerances that nls meets, from the start values below.
ctl <- function(tol) nls.control(maxiter = 1000, tol = tol, minFactor = 1e-12, scaleOffset = 1)
fits <- list(
  list(1, 2, 0, y ~ a * x^b + c, c(a = 100, b = 2, c = 0)),
  list(1, 2, 1, y ~ a * x^b, c(a = 100, b = 2)),
  list(1, 3, 0, y ~ a * exp(b * x) + c, c(a = 5000, b = 0.08, c = -5000)),
  list(1, 3, 1, y ~ a * exp(b * x), c(a = 1000, b = 0.15)),
  list(1, 6, 0, y ~ a / (b * exp(-c * x) + 1), c(a = 40000, b = 100, c = 0.2)),
  list(1, 7, 0, y ~ a * exp(b * exp(c * x)), c(a = 60000, b = -6, c = -0.07)),
  list(2, 3, 0, y ~ a * exp(b * x) + c, c(a = 10, b = 0.15, c = 0)),
  list(2, 6, 0, y ~ a / (b * exp(-c * x) + 1), c(a = 300, b = 60, c = 0.25)),
  list(2, 7, 0, y ~ a * exp(b * exp(c * x)), c(a = 500, b = -6, c = -0.1)),
  list(3, 5, 0, y ~ a * x / (b + x), c(a = 200, b = 0.1)),
  list(3, 9, 0, y ~ d + (a - d) / ((b / x)^c + 1), c(a = 210, b = 0.06, c = 0.8, d = 10)),
  list(3, 9, 1, y ~ a / ((b / x)^c + 1), c(a = 210, b = 0.06, c = 0.8)),
  list(4, 8, 0, y ~ a * exp(-(x - b)^2 / (2 * c^2)), c(a = 15, b = 850, c = 70)),
  list(5, 4, 0, y ~ a * (1 - b * exp(-c * x)), c(a = 150, b = 1, c = 0.002)),
  list(5, 6, 0, y ~ a / (b * exp(-c * x) + 1), c(a = 150, b = 10, c = 0.003)),
  list(5, 7, 0, y ~ a * exp(b * exp(c * x)), c(a = 150, b = -3, c = -0.002)),
  list(6, 3, 0, y ~ a * exp(b * x) + c, c(a = 0.1, b = 0.025, c = 0)),
  list(6, 3, 1, y ~ a * exp(b * x), c(a = 0.1, b = 0.025))
)
con <- file(paste0(out, "curvefit_scales_nls_r.csv"), "w")
cat(header, file = con)
cat("# nls(formula, start, control = nls.control(maxiter = 1000, tol, minFactor = 1e-12, scaleOffset = 1)) with the\n",
    "# smallest tol of 1e-10, 1e-9, 1e-8, 1e-7 that converges; coef() as a, b, c, d; deviance()\n", sep = "", file = con)
cat("set,eq,zero,a,b,c,d,rss,tol\n", file = con)
for (f in fits) {
  m <- NULL
  for (tol in c(1e-10, 1e-9, 1e-8, 1e-7)) {
    m <- tryCatch(nls(f[[4]], data = sets[[f[[1]]]], start = f[[5]], control = ctl(tol)), error = function(e) NULL)
    if (!is.null(m)) break
  }
  if (is.null(m)) stop("no fit: set ", f[[1]], " model ", f[[2]], " zero ", f[[3]])
  cf <- coef(m)
  p <- c(cf["a"], cf["b"], if ("c" %in% names(cf)) cf["c"] else 0, if ("d" %in% names(cf)) cf["d"] else 0)
  cat(paste(f[[1]], f[[2]], f[[3]], paste(num(unname(p)), collapse = ","), num(deviance(m)), tol, sep = ","),
      "\n", sep = "", file = con)
}
close(con)
