# Reference values for the descriptive statistics and the straight-line fit.
# Run by hand from the repository root: Rscript tests/reference/numlib_descstat.R
# Writes tests/data/numlib/{precip,warpbreaks,faithful,descstat_r,linefit_data,linefit_r}.csv

out <- "tests/data/numlib"
ver <- R.version.string
num <- function(x) sprintf("%.17g", x)

header <- function(con, call) {
  writeLines(c(paste0("# source: ", ver), paste0("# call: ", call)), con)
}

write_table <- function(file, call, df) {
  con <- file(file.path(out, file), "w")
  header(con, call)
  writeLines(paste(names(df), collapse = ","), con)
  for (i in seq_len(nrow(df)))
    writeLines(paste(vapply(df[i, ], function(v) num(v), ""), collapse = ","), con)
  close(con)
}

# Data vectors with R's average ranks.
sets <- list(precip = as.numeric(precip),
             warpbreaks = as.numeric(warpbreaks$breaks),
             faithful = as.numeric(faithful$eruptions))
labels <- c(precip = "precip", warpbreaks = "warpbreaks$breaks", faithful = "faithful$eruptions")
for (name in names(sets)) {
  x <- sets[[name]]
  write_table(paste0(name, ".csv"),
              sprintf("x = datasets::%s; rank(x, ties.method = \"average\")", labels[[name]]),
              data.frame(value = x, rank = rank(x, ties.method = "average")))
}

summ <- do.call(rbind, lapply(seq_along(sets), function(k) {
  x <- sets[[k]]
  t <- table(x)
  data.frame(set = k, n = length(x), median = median(x), var = var(x), sd = sd(x),
             q25 = unname(quantile(x, 0.25, type = 6)), q75 = unname(quantile(x, 0.75, type = 6)),
             ties = sum(as.numeric(t)^3 - as.numeric(t)))
}))
write_table("descstat_r.csv",
            "set 1 precip, 2 warpbreaks$breaks, 3 faithful$eruptions: median, var, sd, quantile(type = 6) at 0.25 and 0.75, sum(t^3 - t) over table(x)",
            summ)

# Straight-line fits on cars and women; sig is a fixed column of standard deviations.
fits <- list(cars = data.frame(x = cars$speed, y = cars$dist),
             women = data.frame(x = women$height, y = women$weight))
data_rows <- list()
fit_rows <- list()
for (k in seq_along(fits)) {
  d <- fits[[k]]
  n <- nrow(d)
  # Standard deviations around the residual scale, so that chi-square is near its df.
  d$sig <- round(summary(lm(y ~ x, data = d))$sigma) * (0.5 + ((seq_len(n) * 7) %% 5) / 4)
  data_rows[[k]] <- data.frame(set = k, x = d$x, y = d$y, sig = d$sig)
  w <- 1 / d$sig^2
  m0 <- lm(y ~ x, data = d)
  s0 <- summary(m0)$coefficients
  fit_rows[[length(fit_rows) + 1]] <- data.frame(set = k, mode = 0, a = s0[1, 1], b = s0[2, 1],
    siga = s0[1, 2], sigb = s0[2, 2], chi2 = sum(residuals(m0)^2), q = 1)
  m1 <- lm(y ~ x, data = d, weights = w)
  cu <- summary(m1)$cov.unscaled
  chi2 <- sum(w * residuals(m1)^2)
  fit_rows[[length(fit_rows) + 1]] <- data.frame(set = k, mode = 1, a = coef(m1)[[1]], b = coef(m1)[[2]],
    siga = sqrt(cu[1, 1]), sigb = sqrt(cu[2, 2]), chi2 = chi2, q = pchisq(chi2, n - 2, lower.tail = FALSE))
  m2 <- lm(y ~ x - 1, data = d)
  s2 <- summary(m2)$coefficients
  fit_rows[[length(fit_rows) + 1]] <- data.frame(set = k, mode = 2, a = 0, b = s2[1, 1],
    siga = 0, sigb = s2[1, 2], chi2 = sum(residuals(m2)^2), q = 1)
  m3 <- lm(y ~ x - 1, data = d, weights = w)
  fit_rows[[length(fit_rows) + 1]] <- data.frame(set = k, mode = 3, a = 0, b = coef(m3)[[1]],
    siga = 0, sigb = sqrt(summary(m3)$cov.unscaled[1, 1]), chi2 = sum(w * residuals(m3)^2), q = NA)
}
write_table("linefit_data.csv", "set 1 cars (speed, dist), 2 women (height, weight); sig = round(summary(lm(y ~ x))$sigma) * (0.5 + ((1:n * 7) %% 5) / 4)",
            do.call(rbind, data_rows))
write_table("linefit_r.csv",
            paste("mode 0 summary(lm(y ~ x)); 1 lm(y ~ x, weights = 1/sig^2) with sqrt(diag(cov.unscaled)),",
                  "chi2 = sum(w r^2), q = pchisq(chi2, n - 2, lower.tail = FALSE); 2 summary(lm(y ~ x - 1));",
                  "3 lm(y ~ x - 1, weights = 1/sig^2) with sqrt(cov.unscaled)"),
            do.call(rbind, fit_rows))
