# Reference values for the circular statistics windows, from R's circular
# package (Debian r-cran-circular). Run from the repository root:
#   Rscript tests/reference/circular.R
# Writes tests/data/geometry/circular_*.csv.
suppressMessages(library(circular))
options(digits = 17)
out <- "tests/data/geometry"
header <- function(f, what)
  cat(sprintf("# %s\n# source: R %s, circular %s (tests/reference/circular.R)\n", what,
              paste(R.version$major, R.version$minor, sep = "."), packageVersion("circular")), file = f)
deg <- function(x) circular(x, units = "degrees", template = "none", modulo = "asis")
wrap360 <- function(a) a - 360 * floor(a / 360)
# The exact inverse of A1 = I1/I0 (A1inv is Best and Fisher's approximation,
# off by up to about 0.01 near kappa = 2).
kappaof <- function(r) uniroot(function(k) A1(k) - r, c(1e-4, 1e4), tol = 1e-14)$root
# Rayleigh's p with the small-sample correction at every n (rayleigh.test
# applies it below n = 50 only).
rayleighp <- function(rho, n) {
  z <- n * rho^2
  exp(-z) * (1 + (2 * z - z^2) / (4 * n) - (24 * z - 132 * z^2 + 76 * z^3 - 9 * z^4) / (288 * n^2))
}

# --- data sets -----------------------------------------------------------------------------
set.seed(40)
vm200 <- as.numeric(rvonmises(200, mu = circular(40 * pi / 180), kappa = 2)) * 180 / pi
set.seed(41)
two1 <- as.numeric(rvonmises(25, mu = circular(40 * pi / 180), kappa = 2)) * 180 / pi
two2 <- as.numeric(rvonmises(31, mu = circular(100 * pi / 180), kappa = 3)) * 180 / pi
stopifnot(!anyDuplicated(c(two1, two2)))
sets <- list(
  fisherB1 = as.numeric(fisherB1) * 15,
  vm200 = vm200,
  fisherB2 = as.numeric(fisherB2),
  two1 = two1, two2 = two2,
  pigeons_c = pigeons$bearing[pigeons$treatment == "c"],
  pigeons_v1 = pigeons$bearing[pigeons$treatment == "v1"],
  wind_x = as.numeric(wind[1:309]) * 180 / pi,
  wind_y = as.numeric(wind[2:310]) * 180 / pi)
f <- file.path(out, "circular_data.csv")
header(f, "Angles in degrees: fisherB1 times 15, rvonmises samples (set.seed 40, 41), fisherB2, pigeons, wind lagged")
cat("set,value\n", file = f, append = TRUE)
for (s in names(sets))
  cat(sprintf("%s,%.17g\n", s, sets[[s]]), sep = "", file = f, append = TRUE)

# --- one sample ----------------------------------------------------------------------------
watsonvm <- rbind(
  c(0.030, 0.040, 0.046, 0.052, 0.061, 0.069, 0.081, 0.090),
  c(0.031, 0.042, 0.050, 0.056, 0.066, 0.077, 0.090, 0.100),
  c(0.035, 0.049, 0.059, 0.066, 0.079, 0.092, 0.110, 0.122),
  c(0.039, 0.056, 0.067, 0.077, 0.092, 0.108, 0.128, 0.144),
  c(0.043, 0.061, 0.074, 0.084, 0.101, 0.119, 0.142, 0.159),
  c(0.047, 0.067, 0.082, 0.093, 0.113, 0.132, 0.158, 0.178),
  c(0.048, 0.069, 0.084, 0.096, 0.117, 0.137, 0.164, 0.184))
watsonkappa <- c(0, 0.5, 1, 1.5, 2, 4, 9999)
classes <- c("<0.005", "0.005<p<0.01", "0.01<p<0.025", "0.025<p<0.05", "0.05<p<0.1", "0.1<p<0.15",
             "0.15<p<0.25", "0.25<p<0.5", ">0.5")
u2class <- function(u2, kappa) {
  k <- max(which(watsonkappa <= kappa)); k <- min(k, 6)
  c <- watsonvm[k, ] + (kappa - watsonkappa[k]) / (watsonkappa[k + 1] - watsonkappa[k]) * (watsonvm[k + 1, ] - watsonvm[k, ])
  for (j in 8:1) if (u2 > c[j]) return(classes[9 - j])
  classes[9]
}
onesample <- function(name, x, axial) {
  factor <- if (axial) 2 else 1
  xd <- deg(wrap360(x * factor))
  n <- length(x)
  m <- wrap360(as.numeric(mean.circular(xd)))
  rho <- as.numeric(rho.circular(xd))
  ray <- rayleigh.test(xd)$p.value
  rayall <- rayleighp(rho, n)
  stopifnot(n >= 50 || abs(ray - rayall) <= 1e-12 * rayall)
  rao <- as.numeric(rao.spacing.test(xd)$statistic)
  v <- if (axial) x %% 180 else x %% 360
  nb <- if (n < 40) 4 else 8
  bins <- tabulate(trunc(nb * v / (if (axial) 180.0001 else 360.0001)) + 1, nb)
  ch <- suppressWarnings(chisq.test(bins))
  kappa <- kappaof(rho)
  # Watson's U2 for the fitted von Mises distribution, the design's formula on pvonmises
  r <- sort(wrap360(v * factor)) * pi / 180
  mu <- m * pi / 180
  Fi <- as.numeric(pvonmises(circular(r), circular(mu), kappa, from = circular(0)))
  u2 <- sum((Fi - (2 * seq_len(n) - 1) / (2 * n))^2) - n * (mean(Fi) - 0.5)^2 + 1 / (12 * n)
  data.frame(case = name, n = n, mean = m / factor, rho = rho, rayleigh_test_p = ray, rayleigh_p = rayall, rao_U = rao,
             chi2 = as.numeric(ch$statistic), chi2_df = as.numeric(ch$parameter), chi2_p = ch$p.value,
             kappa = kappa, u2 = u2, u2class = u2class(u2, kappa))
}
one <- rbind(onesample("fisherB1", sets$fisherB1, FALSE), onesample("vm200", vm200, FALSE),
             onesample("fisherB2", sets$fisherB2, TRUE), onesample("vm30", vm200[1:30], FALSE))
f <- file.path(out, "circular_onesample.csv")
header(f, "mean.circular, rho.circular, rayleigh.test (rayleigh_p: its formula at every n), rao.spacing.test, chisq.test of the bins, kappa = inverse of A1 by uniroot; U2 from pvonmises")
suppressWarnings(write.table(one, f, sep = ",", row.names = FALSE, quote = FALSE, append = TRUE))

# --- small samples: Best and Fisher's correction of kappa, as mle.vonmises(bias = TRUE)
# applies it, rayleigh.test's p (0 where its series turns negative), U2 from pvonmises
# with the corrected kappa --------------------------------------------------------------
# mle.vonmises applies its bias correction to A1inv's estimate. The same
# correction of the exact inverse: the ratio mle.vonmises applied (kappa >= 2),
# or its subtraction of 2 / (n kappa) (kappa < 2), checked against it.
corrected <- function(x, k) {
  n <- length(x)
  rad <- conversion.circular(deg(x), units = "radians")
  plain <- mle.vonmises(rad)$kappa
  bias <- mle.vonmises(rad, bias = TRUE)$kappa
  stopifnot((plain >= 2) == (k >= 2))
  if (plain >= 2)
    return(k * bias / plain)
  stopifnot(abs(bias - max(plain - 2 / (n * plain), 0)) < 1e-12)
  max(k - 2 / (n * k), 0)
}
small <- function(name, x) {
  n <- length(x)
  xd <- deg(x)
  rho <- as.numeric(rho.circular(xd))
  m <- wrap360(as.numeric(mean.circular(xd)))
  raw <- kappaof(rho)
  kappa <- if (n <= 15) corrected(x, raw) else raw
  r <- sort(wrap360(x)) * pi / 180
  Fi <- as.numeric(pvonmises(circular(r), circular(m * pi / 180), kappa, from = circular(0)))
  u2 <- sum((Fi - (2 * seq_len(n) - 1) / (2 * n))^2) - n * (mean(Fi) - 0.5)^2 + 1 / (12 * n)
  data.frame(case = name, angles = paste(sprintf("%.17g", x), collapse = " "), n = n, rho = rho,
             kappa_raw = raw, kappa = kappa, rayleigh_p = rayleigh.test(xd)$p.value, u2 = u2,
             u2class = u2class(u2, kappa))
}
smallrows <- rbind(
  small("ten", c(78.5, 60.9, 65.5, 52.1, 343.4, 37.3, 46.7, 35.7, 31.5, 31.6)),
  small("three", c(10, 20, 30)),
  small("fivewide", c(10, 80, 200, 150, 30)),
  small("fifteen", c(12, 25, 31, 40, 44, 47, 52, 58, 63, 70, 77, 85, 96, 110, 131)))
f <- file.path(out, "circular_smallsample.csv")
header(f, "kappa: exact inverse of A1, corrected as mle.vonmises(bias = TRUE); rayleigh.test p; U2 from pvonmises with that kappa")
suppressWarnings(write.table(smallrows, f, sep = ",", row.names = FALSE, quote = FALSE, append = TRUE))

# --- the von Mises distribution function -------------------------------------------------
mu <- 40 * pi / 180
rows <- NULL
for (kappa in c(0.5, 2, 10, 100)) {
  theta <- seq(0.3, 6.2, length.out = 20)
  p <- as.numeric(pvonmises(circular(theta), circular(mu), kappa, from = circular(0)))
  rows <- rbind(rows, data.frame(kappa = kappa, mu = mu, theta = theta, p = p))
}
f <- file.path(out, "circular_vonmises.csv")
header(f, "pvonmises(theta, mu, kappa, from = 0)")
suppressWarnings(write.table(rows, f, sep = ",", row.names = FALSE, quote = FALSE, append = TRUE))

# --- two samples ---------------------------------------------------------------------------
ww <- watson.wheeler.test(list(deg(two1), deg(two2)))
N <- length(two1) + length(two2)
W <- as.numeric(ww$statistic) * N / (N - 1)
# Watson-Williams as the design's steps (kappa by A1inv instead of bisection)
wwtest <- function(a1, a2) {
  p1 <- a1 * pi / 180; p2 <- a2 * pi / 180
  S1 <- sum(sin(p1)); C1 <- sum(cos(p1)); S2 <- sum(sin(p2)); C2 <- sum(cos(p2))
  R1 <- sqrt(S1^2 + C1^2); R2 <- sqrt(S2^2 + C2^2)
  N <- length(a1) + length(a2); k <- 2
  kappa <- kappaof((R1 + R2) / N)
  h <- N / 2
  if (h <= 15 && kappa >= 2) kappa <- (h - 1)^3 * kappa / (h^3 + h)  # Best and Fisher (1981), n = h
  R <- sqrt((S1 + S2)^2 + (C1 + C2)^2)
  F <- (N - k) * (R1 + R2 - R) / ((k - 1) * (N - R1 - R2))
  if (R / N < 0.45) F <- F / (1 - kappa^2 / 8 + k / (2 * N * kappa^2)) else if (R / N < 0.95) F <- F * (1 + 3 / (8 * kappa))
  c(kappa = kappa, R = R, F = F, p = pf(F, k - 1, N - k, lower.tail = FALSE),
    mean1 = wrap360(atan2(S1, C1) * 180 / pi), mean2 = wrap360(atan2(S2, C2) * 180 / pi), R1 = R1, R2 = R2)
}
pw <- wwtest(sets$pigeons_c, sets$pigeons_v1)
vw <- wwtest(two1, two2)
# Two small samples (N/2 = 10, kappa above 2): the small-sample correction applies.
small1 <- c(37.9, 42.3, 59.1, 23.6, 13.1, 38.0, 61.7, 332.6, 22.3)
small2 <- c(60.4, 63.7, 25.4, 127.5, 105.0, 50.9, 56.8, 55.9, 10.8, 53.2, 133.3)
sw <- wwtest(small1, small2)
Ns <- length(small1) + length(small2)
Ws <- as.numeric(watson.wheeler.test(list(deg(small1), deg(small2)))$statistic) * Ns / (Ns - 1)
two <- data.frame(case = c("vm", "pigeons", "small"), W = c(W, NA, Ws),
                  W_p = c(pchisq(W, 2, lower.tail = FALSE), NA, pchisq(Ws, 2, lower.tail = FALSE)),
                  kappa = c(vw["kappa"], pw["kappa"], sw["kappa"]), R = c(vw["R"], pw["R"], sw["R"]),
                  F = c(vw["F"], pw["F"], sw["F"]), F_p = c(vw["p"], pw["p"], sw["p"]),
                  mean1 = c(vw["mean1"], pw["mean1"], sw["mean1"]), mean2 = c(vw["mean2"], pw["mean2"], sw["mean2"]),
                  R1 = c(vw["R1"], pw["R1"], sw["R1"]), R2 = c(vw["R2"], pw["R2"], sw["R2"]))
f <- file.path(out, "circular_twosample.csv")
header(f, "watson.wheeler.test statistic times N/(N-1) and its 2-df tail; Watson-Williams transcribed with the inverse of A1 and pf")
suppressWarnings(write.table(two, f, sep = ",", row.names = FALSE, quote = FALSE, append = TRUE, na = "NA"))

# --- correlation ---------------------------------------------------------------------------
cc <- cor.circular(circular(sets$wind_x * pi / 180), circular(sets$wind_y * pi / 180), test = TRUE)
corr <- data.frame(case = "wind", N = 309, mean1 = wrap360(as.numeric(mean.circular(deg(sets$wind_x)))),
                   mean2 = wrap360(as.numeric(mean.circular(deg(sets$wind_y)))),
                   R = as.numeric(cc$cor), T = as.numeric(cc$statistic), p = cc$p.value)
f <- file.path(out, "circular_correlation.csv")
header(f, "cor.circular(x, y, test = TRUE) on wind readings 1..309 and 2..310")
suppressWarnings(write.table(corr, f, sep = ",", row.names = FALSE, quote = FALSE, append = TRUE))
