# Reference values for the distribution plot windows. Run once from the
# repository root: Rscript tests/reference/plots_distributions.R
# writes tests/data/plots/{airquality_ozone,ozone_quartiles_r,precip,
# precip_percentiles_r,faithful_waiting}.csv.
src <- paste("# source:", R.version.string)
put <- function(file, call, df) {
  con <- file(file.path("tests/data/plots", file), "w")
  writeLines(c(src, paste("# call:", call)), con)
  write.table(df, con, sep = ",", row.names = FALSE, quote = FALSE, na = "NA")
  close(con)
}
fmt <- function(v) sprintf("%.17g", v)

aq <- datasets::airquality
put("airquality_ozone.csv", "datasets::airquality[, c(\"Ozone\", \"Month\")] in row order",
    data.frame(Ozone = aq$Ozone, Month = aq$Month))
q <- do.call(rbind, lapply(sort(unique(aq$Month)), function(m) {
  x <- aq$Ozone[aq$Month == m & !is.na(aq$Ozone)]
  data.frame(Month = m, q1 = fmt(quantile(x, 0.25, type = 6)), q2 = fmt(quantile(x, 0.5, type = 6)),
             q3 = fmt(quantile(x, 0.75, type = 6)))
}))
put("ozone_quartiles_r.csv", "quantile(Ozone[Month == m], c(0.25, 0.5, 0.75), type = 6), NA removed", q)

p <- as.numeric(datasets::precip)
put("precip.csv", "as.numeric(datasets::precip) in order", data.frame(precip = fmt(p)))
put("precip_percentiles_r.csv", "quantile(precip, (1:100)/100, type = 6)",
    data.frame(i = 1:100, p = fmt(quantile(p, (1:100) / 100, type = 6, names = FALSE))))

put("faithful_waiting.csv", "datasets::faithful$waiting in row order",
    data.frame(waiting = datasets::faithful$waiting))
