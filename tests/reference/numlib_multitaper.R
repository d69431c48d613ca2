# Series for the multitaper tests; the reference spectra come from numlib_multitaper.py.
# Run by hand from the repository root, before it: Rscript tests/reference/numlib_multitaper.R
# Writes tests/data/numlib/multitaper_series_r.csv.

out <- "tests/data/numlib"
con <- file(file.path(out, "multitaper_series_r.csv"), "w")
writeLines(c(paste0("# source: ", R.version.string),
             "# call: set 1 = lynx[1:64], set 2 = sunspot.year[1:256]", "set,x"), con)
s <- list(as.numeric(lynx)[1:64], as.numeric(sunspot.year)[1:256])
for (k in seq_along(s)) writeLines(paste(k, sprintf("%.17g", s[[k]]), sep = ","), con)
close(con)
