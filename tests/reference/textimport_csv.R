# Comma-separated files as R writes them, for the text import.
# Run once from the repository root: Rscript tests/reference/textimport_csv.R
# Each file's first line names its source; the tests drop it before importing.
out <- "tests/data/shell"
ver <- paste0("R ", getRversion())
put <- function(df, name, call) {
  f <- file.path(out, name)
  con <- file(f, "w")
  writeLines(paste0("# source: ", ver, "; ", call), con)
  write.csv(df, con)
  close(con)
}
put(mtcars, "mtcars_writecsv.csv", "write.csv(mtcars)")
put(airquality, "airquality_writecsv.csv", "write.csv(airquality)")
quoted <- data.frame(label = c("a, b", "say \"hi\"", "two\nlines", "NA"),
                     x = c(1.5, NA, 3, 4), stringsAsFactors = FALSE)
put(quoted, "quoted_writecsv.csv",
    "write.csv(data.frame(label = c(\"a, b\", \"say \\\"hi\\\"\", \"two\\nlines\", \"NA\"), x = c(1.5, NA, 3, 4)))")
