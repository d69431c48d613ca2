# The luteinizing hormone series of R's datasets for the multitaper tests;
# written to tests/data/timeseries/lh.csv. Run: Rscript tests/reference/multitaper_data.R
out <- "tests/data/timeseries/lh.csv"
con <- file(out, "w")
writeLines(sprintf("# source: %s, datasets lh", R.version.string), con)
writeLines("# call: as.numeric(lh)", con)
write.csv(data.frame(value = as.numeric(lh)), con, row.names = FALSE, quote = FALSE)
close(con)
