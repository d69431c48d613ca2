# Series for the wavelet tests and the point-event spectrum from R: nottem
# (complete), written to tests/data/timeseries/nottem.csv, and the
# coal-mining disaster dates of boot::coal with the mean resultant lengths of
# their phases at a few periods (circular::rho.circular), written to
# eventperiodicity_r.csv. Run: Rscript tests/reference/wavelet_data.R
library(circular)
out <- "tests/data/timeseries"
con <- file(file.path(out, "nottem.csv"), "w")
writeLines(sprintf("# source: %s, datasets nottem", R.version.string), con)
writeLines("# call: as.numeric(nottem)", con)
write.csv(data.frame(value = as.numeric(nottem)), con, row.names = FALSE, quote = FALSE)
close(con)

t <- sort(boot::coal$date); n <- length(t); T <- t[n] - t[1]
d <- mean(diff(t))
i <- c(1, 37, 250, 499, 500)
p <- d + i * (T / 3 - d) / 500
rows <- data.frame(i = i, period = p,
                   R = sapply(p, function(pp) rho.circular(circular((2 * pi * (t - t[1]) / pp) %% (2 * pi)))))
con <- file(file.path(out, "eventperiodicity_r.csv"), "w")
writeLines(sprintf("# source: %s, circular %s, boot::coal", R.version.string, packageVersion("circular")), con)
writeLines("# call: rho.circular(circular(2 pi (t - t[1]) / p mod 2 pi)) at p = d + i (T/3 - d)/500, d the mean interval", con)
write.csv(format(rows, digits = 17), con, row.names = FALSE, quote = FALSE)
close(con)
