# Reference values for the survival analysis window.
# Run by hand from the repository root: Rscript tests/reference/survival.R
# Needs the Debian packages r-base-core and r-cran-survival.
# Writes tests/data/univariate/survival_data.csv (the column pairs),
# survival_curves_r.csv (Kaplan-Meier levels at the event times),
# survival_tests_r.csv (log-rank, Wilcoxon and Tarone-Ware chi-squares of
# group 2 against group 1) and survival_averages_r.csv.
# Sets: 1 = aml (1 Maintained, 2 Nonmaintained); 2 = lung by sex (1 male,
# 2 female) with status recoded to 0 censored, 1 dead; 3 = a small made-up
# pair with deaths and a censored time at time 0.

suppressMessages(library(survival))
out <- "tests/data/univariate"
ver <- paste0(R.version.string, ", survival ", packageVersion("survival"))
num <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
write_table <- function(file, call, m) {
  con <- file(file.path(out, file), "w")
  writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
  writeLines(paste(colnames(m), collapse = ","), con)
  for (i in seq_len(nrow(m))) writeLines(paste(num(m[i, ]), collapse = ","), con)
  close(con)
}

zero <- data.frame(time = c(0, 0, 0, 2, 3, 3, 5, 7, 8, 10, 0, 1, 4, 4, 6, 9, 12, 12),
                   status = c(1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0),
                   g = c(rep(1, 10), rep(2, 8)))
sets <- list(
  data.frame(time = aml$time, status = aml$status, g = ifelse(aml$x == "Maintained", 1, 2)),
  data.frame(time = lung$time, status = lung$status - 1, g = lung$sex),
  zero)

data <- do.call(rbind, lapply(seq_along(sets), function(k) cbind(set = k, sets[[k]][, c("g", "time", "status")])))
write_table("survival_data.csv", "aml; lung with status - 1 by sex; a made-up pair with events at time 0",
            as.matrix(data[, c("set", "g", "time", "status")]))

curves <- do.call(rbind, lapply(seq_along(sets), function(k) {
  s <- summary(survfit(Surv(time, status) ~ g, data = sets[[k]]))
  cbind(set = k, group = as.integer(sub("g=", "", as.character(s$strata))), time = s$time, surv = s$surv)
}))
write_table("survival_curves_r.csv", "summary(survfit(Surv(time, status) ~ g))$surv", curves)

# Weighted log-rank statistics written out here: at each distinct event time
# the risk sets are the rows with time >= t; weight 1 (log-rank), N (Gehan-
# Wilcoxon) or sqrt(N) (Tarone-Ware); hypergeometric variance.
weighted <- function(d, w) {
  ts <- sort(unique(d$time[d$status == 1]))
  U <- 0; V <- 0
  for (t in ts) {
    n1 <- sum(d$time >= t & d$g == 1); n2 <- sum(d$time >= t & d$g == 2)
    d1 <- sum(d$time == t & d$status == 1 & d$g == 1); d2 <- sum(d$time == t & d$status == 1 & d$g == 2)
    N <- n1 + n2; D <- d1 + d2
    wt <- w(N)
    U <- U + wt * (d2 - D * n2 / N)
    if (N > 1) V <- V + wt^2 * n1 * n2 * D * (N - D) / (N^2 * (N - 1))
  }
  c(chi2 = U^2 / V, p = pchisq(U^2 / V, 1, lower.tail = FALSE))
}
tests <- do.call(rbind, lapply(seq_along(sets), function(k) {
  d <- sets[[k]]
  sd <- survdiff(Surv(time, status) ~ g, data = d)
  rbind(c(set = k, test = 1, chi2 = sd$chisq, p = pchisq(sd$chisq, 1, lower.tail = FALSE)),
        c(set = k, test = 2, weighted(d, function(N) N)),
        c(set = k, test = 3, weighted(d, sqrt)),
        c(set = k, test = 4, weighted(d, function(N) 1)))
}))
write_table("survival_tests_r.csv",
            "test 1 survdiff(Surv(time, status) ~ g); 2, 3, 4 weighted log-rank with weights N, sqrt(N), 1",
            tests)

avgs <- do.call(rbind, lapply(seq_along(sets), function(k) {
  d <- sets[[k]]
  t(sapply(1:2, function(g) c(set = k, group = g, average = mean(d$time[d$g == g]),
                               hazard = sum(d$status[d$g == g]) / sum(d$time[d$g == g]))))
}))
write_table("survival_averages_r.csv", "mean(time), sum(status) / sum(time) per group", avgs)
