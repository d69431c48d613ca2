# Data sets for the data-tool tests that come with R: the rows of USArrests
# (compositions for the log-ratio transforms) and the ozone readings of
# airquality (the Box-Cox sample, missing readings as NA).
# Run by hand from the repository root: Rscript tests/reference/shell_datatools.R
# then /usr/bin/python3 tests/reference/shell_datatools.py for the reference values.

out <- "tests/data/shell"
version <- R.version.string

con <- file(file.path(out, "usarrests.csv"), "w")
writeLines(c("# Source: R datasets::USArrests", paste("#", version)), con)
write.csv(USArrests, con, row.names = FALSE, quote = FALSE)
close(con)

con <- file(file.path(out, "ozone.csv"), "w")
writeLines(c("# Source: R datasets::airquality$Ozone (NA = missing reading)", paste("#", version)), con)
write.csv(data.frame(ozone = airquality$Ozone), con, row.names = FALSE, quote = FALSE)
close(con)
