# Data sets and R nls fits for the Levenberg-Marquardt tests.
# Run by hand from the repository root, before numlib_levenberg.py:
#   Rscript tests/reference/numlib_levenberg.R
# Writes tests/data/numlib/levenberg_data_r.csv (data set, x, y) and levenberg_nls_r.csv.

out <- "tests/data/numlib"
ver <- R.version.string
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

source("tests/reference/common.R")

pur <- subset(Puromycin, state == "treated")
dn <- subset(DNase, Run == 1)
ind <- subset(Indometh, Subject == 1)
lob <- subset(Loblolly, Seed == 301)
chk <- subset(ChickWeight, Chick == 21)
sets <- list(
  data.frame(set = 1, x = pur$conc, y = pur$rate),
  data.frame(set = 2, x = log(dn$conc), y = dn$density),
  data.frame(set = 3, x = cars$speed, y = cars$dist),
  data.frame(set = 5, x = ind$time, y = ind$conc),
  data.frame(set = 6, x = lob$age, y = lob$height),
  data.frame(set = 7, x = chk$Time, y = chk$weight))
write_table("levenberg_data_r.csv",
  paste("set 1 Puromycin treated (conc, rate); 2 DNase Run 1 (log(conc), density); 3 cars (speed, dist);",
        "5 Indometh Subject 1 (time, conc); 6 Loblolly Seed 301 (age, height); 7 ChickWeight Chick 21 (Time, weight)"),
  do.call(rbind, sets))

# Tight convergence, so that nls stops at the least-squares point itself
# (where nls cannot meet it, its default tolerance).
tight <- nls.control(maxiter = 1000, tol = 1e-8, minFactor = 1e-12)
nls <- function(..., control) {
  fit <- try(stats::nls(..., control = control), silent = TRUE)
  if (inherits(fit, "try-error")) stats::nls(...) else fit
}
f1 <- nls(rate ~ Vm * conc / (K + conc), pur, start = list(Vm = 200, K = 0.1), control = tight)
f2 <- nls(density ~ SSlogis(log(conc), Asym, xmid, scal), dn, control = tight)
c2 <- coef(f2)
f3 <- nls(dist ~ a * speed^b + c, cars, start = list(a = 1, b = 1.5, c = 0), control = tight)
f4 <- nls(dist ~ a * speed^b, cars, start = list(a = 1, b = 1.5), control = tight)
f5 <- nls(conc ~ a * exp(b * time) + c, ind, start = list(a = 2, b = -1, c = 0.1), control = tight)
f6 <- nls(height ~ a * (1 - b * exp(-c * age)), lob, start = list(a = 60, b = 1, c = 0.1), control = tight)
f7 <- nls(weight ~ a * exp(b * exp(c * Time)), chk, start = list(a = 400, b = -2.3, c = -0.1), control = tight)
fits <- rbind(
  c(1, coef(f1), NA),
  c(2, c2[1], exp(c2[2] / c2[3]), 1 / c2[3]),
  c(3, coef(f3)),
  c(4, coef(f4), NA),
  c(5, coef(f5)),
  c(6, coef(f6)),
  c(7, coef(f7)))
write_table("levenberg_nls_r.csv",
  paste("nls(..., control = nls.control(maxiter = 1000, tol = 1e-8, minFactor = 1e-12)), else nls(...) with its defaults, of the cases of levenberg_scipy.csv: 1 rate ~ Vm conc / (K + conc); 2 SSlogis(log(conc), Asym, xmid, scal)",
        "as (Asym, exp(xmid / scal), 1 / scal); 3 dist ~ a speed^b + c; 4 dist ~ a speed^b; 5 conc ~ a exp(b time) + c;",
        "6 height ~ a (1 - b exp(-c age)); 7 weight ~ a exp(b exp(c Time))"),
  data.frame(case = fits[, 1], p0 = fits[, 2], p1 = fits[, 3], p2 = fits[, 4]))
