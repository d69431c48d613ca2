# Radiocarbon calibration in plain R, written from the published method: the
# calibration curve read from the published files (src/stratigraphy/data) and
# linearly interpolated with approx(); a normal likelihood dnorm() of the 14C
# age against the curve on a one-year calendar grid; its mode, median, 2.5 %
# and 97.5 % points and the 95 % highest-density set. The conventions are the
# program's: the grid runs over whole years from the oldest crossing of
# age - 8 s to that of age + 8 s (0 when the lower end is below 300 cal BP),
# no likelihood before 1 or beyond 54,950 cal BP, the level found by bisection
# to 1e-4 on the likelihood scaled to peak 1, a run above the level ending at
# the first point below it.
#
#   Rscript tests/reference/radiocarbon.R
# writes tests/data/stratigraphy/radiocarbon_ref.txt; with "bench" it writes
# tests/data/stratigraphy/radiocarbon_bench.txt (1,000 samples over both
# curves) the first time and times their level-set calibration.

read_curve <- function(file) {
  d <- read.csv(file, comment.char = "#", header = FALSE)
  list(cal = d[[1]], c14 = d[[2]], err = d[[3]])
}
curves <- list(
  intcal = read_curve("src/stratigraphy/data/intcal20.14c"),
  marine = read_curve("src/stratigraphy/data/marine20.14c"))

# The oldest crossing of a 14C age: the first row from the old end whose 14C
# age is at most it, interpolated with the row before.
oldest_crossing <- function(cv, age) {
  n <- length(cv$cal)
  if (age <= cv$c14[n]) return(0)
  hit <- which(cv$c14[2:n] <= age)
  i <- if (length(hit)) hit[1] + 1 else n
  cv$cal[i - 1] + (cv$c14[i - 1] - age) * (cv$cal[i] - cv$cal[i - 1]) / (cv$c14[i - 1] - cv$c14[i])
}

bisect_level <- function(p, area) {
  f <- function(level) area - sum(p[p > level])
  x1 <- 0; x2 <- 1
  f1 <- f(x1); f2 <- f(x2)
  if (f1 * f2 >= 0) return(0)
  if (f1 < 0) { rtb <- x1; dx <- x2 - x1 } else { rtb <- x2; dx <- x1 - x2 }
  for (j in 1:100) {
    dx <- dx * 0.5
    xmid <- rtb + dx
    fmid <- f(xmid)
    if (fmid < 0) rtb <- xmid
    if (abs(dx) < 1e-4 || fmid == 0) break
  }
  rtb
}

calibrate <- function(curve, age, err, dr = 0, sdr = 0) {
  cv <- curves[[curve]]
  mu <- age - dr
  s <- sqrt(err^2 + sdr^2)
  tlo <- trunc(oldest_crossing(cv, mu - 8 * s))
  if (tlo < 300) tlo <- 0
  thi <- max(trunc(oldest_crossing(cv, mu + 8 * s)), tlo)
  years <- tlo:thi
  inside <- years >= 1 & years <= 54950
  p <- numeric(length(years))
  yi <- years[inside]
  p[inside] <- dnorm(approx(cv$cal, cv$c14, yi)$y, mu, sqrt(s^2 + approx(cv$cal, cv$err, yi)$y^2))
  mode <- years[which.max(p)]
  p <- p / max(p)
  total <- sum(p)
  cum <- cumsum(p)
  median <- years[which(cum >= total / 2)[1]]
  low <- years[which(cum >= 0.025 * total)[1]]
  high <- years[which(cum >= 0.975 * total)[1]]
  level <- bisect_level(p, 0.95 * total)
  above <- p >= level
  m <- length(p)
  runs <- rle(above)
  ends <- cumsum(runs$lengths)
  starts <- ends - runs$lengths + 1
  ivals <- NULL
  for (j in seq_along(runs$values)) {
    if (!runs$values[j] || starts[j] == m) next
    last <- if (ends[j] < m) ends[j] + 1 else m
    ivals <- rbind(ivals, c(years[starts[j]], years[last], 100 * sum(p[starts[j]:ends[j]]) / total))
  }
  list(tlo = tlo, thi = thi, mode = mode, median = median, low = low, high = high, ivals = ivals)
}

fmt <- function(x) formatC(x, digits = 17, format = "g")

samples <- rbind(
  data.frame(curve = "intcal", age = c(300, 450, 800, 1200, 1500, 2000, 2450, 2450, 2500, 2600, 3000, 3500,
                                       4000, 5000, 6200, 8000, 10000, 12500, 15000, 20000, 25000, 30000, 40000,
                                       48000, 49500),
             err = c(25, 30, 20, 35, 30, 40, 30, 60, 25, 30, 30, 45, 35, 40, 50, 60, 50, 80, 100, 120, 200, 300,
                     500, 900, 1100),
             dr = 0, sdr = 0),
  data.frame(curve = "marine", age = c(900, 1500, 2500, 3200, 4500, 5000, 5000, 7000, 9000, 12000, 18000, 26000,
                                       35000, 44000, 47000),
             err = c(30, 35, 30, 40, 45, 40, 40, 50, 60, 70, 110, 220, 400, 700, 900),
             dr = c(0, -50, 100, 200, 0, 100, 0, 300, -100, 50, 0, 150, 0, 80, 0),
             sdr = c(0, 30, 50, 40, 0, 50, 0, 60, 25, 35, 0, 45, 0, 30, 0)))

write_reference <- function() {
  out <- c(paste0("# radiocarbon.R (", R.version.string, "): per sample 'sample curve age err dR sdR', then"),
           "# 'grid tlo thi', 'points mode median low high' (cal BP), 'intervals n' and n lines",
           "# 'start end share' (cal BP, per cent) in grid order.")
  for (r in seq_len(nrow(samples))) {
    s <- samples[r, ]
    c <- calibrate(s$curve, s$age, s$err, s$dr, s$sdr)
    out <- c(out, paste("sample", s$curve, s$age, s$err, s$dr, s$sdr),
             paste("grid", c$tlo, c$thi),
             paste("points", c$mode, c$median, c$low, c$high),
             paste("intervals", if (is.null(c$ivals)) 0 else nrow(c$ivals)))
    if (!is.null(c$ivals))
      for (j in seq_len(nrow(c$ivals)))
        out <- c(out, paste(c$ivals[j, 1], c$ivals[j, 2], fmt(c$ivals[j, 3])))
  }
  writeLines(out, "tests/data/stratigraphy/radiocarbon_ref.txt")
}

bench <- function() {
  file <- "tests/data/stratigraphy/radiocarbon_bench.txt"
  if (!file.exists(file)) {
    set.seed(2020)
    n <- 1000
    curve <- ifelse(runif(n) < 0.7, "intcal", "marine")
    age <- round(runif(n, 500, 45000))
    err <- round(20 + age * runif(n, 0.005, 0.02))
    dr <- ifelse(curve == "marine", round(runif(n, -100, 300)), 0)
    sdr <- ifelse(curve == "marine", round(runif(n, 0, 80)), 0)
    writeLines(c("# radiocarbon.R bench, set.seed(2020): curve age err dR sdR",
                 paste(curve, age, err, dr, sdr)), file)
  }
  d <- read.table(file, comment.char = "#", col.names = c("curve", "age", "err", "dr", "sdr"))
  t <- system.time(for (r in seq_len(nrow(d))) calibrate(d$curve[r], d$age[r], d$err[r], d$dr[r], d$sdr[r]))
  cat(sprintf("%d samples: %.3f s elapsed\n", nrow(d), t[["elapsed"]]))
}

args <- commandArgs(trailingOnly = TRUE)
if (length(args) && args[1] == "bench") bench() else write_reference()
