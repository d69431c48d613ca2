# sunspot.month from R's datasets for the spectrogram and FIR filter tests,
# written to tests/data/timeseries/sunspot_month.csv.
# Run from the repository root: Rscript tests/reference/stft_fir_data.R
out <- "tests/data/timeseries/sunspot_month.csv"
con <- file(out, "w")
writeLines(sprintf("# source: %s, datasets sunspot.month", R.version.string), con)
writeLines("# call: as.numeric(sunspot.month)", con)
write.csv(data.frame(i = seq_along(sunspot.month), value = as.numeric(sunspot.month)), con,
          row.names = FALSE, quote = FALSE)
close(con)
