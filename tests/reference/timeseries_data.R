# Series for the time-series tests, from R's datasets; written to
# tests/data/timeseries/series.csv. Run: Rscript tests/reference/timeseries_data.R
# Cases: 1 (sunspot.year as one column), 2 (nottem as one column
# with a tenth of its cells emptied), 3 (lynx on uneven times, in a
# shuffled row order, as two columns).
out <- "tests/data/timeseries/series.csv"
set.seed(41)
nott <- as.numeric(nottem)
nott[sort(sample(length(nott), length(nott) %/% 10))] <- NA
lynxt <- cumsum(runif(length(lynx), 0.3, 1.7))
perm <- sample(length(lynx))
rows <- rbind(
  data.frame(case = 1, time = seq_along(sunspot.year), value = as.numeric(sunspot.year)),
  data.frame(case = 2, time = seq_along(nott), value = nott),
  data.frame(case = 3, time = lynxt[perm], value = as.numeric(lynx)[perm]))
con <- file(out, "w")
writeLines(sprintf("# source: %s, datasets sunspot.year, nottem, lynx", R.version.string), con)
writeLines("# call: see tests/reference/timeseries_data.R (set.seed(41); NA = empty cell)", con)
write.csv(rows, con, row.names = FALSE, quote = FALSE, na = "NA")
close(con)
