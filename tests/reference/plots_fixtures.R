# Data sets of the plot windows' demo and export tests, written once from R.
# Run: Rscript tests/reference/plots_fixtures.R (from the repository root).
out <- "tests/data/plots"
hdr <- function(file, call) {
  con <- file(file, "w")
  writeLines(c(paste0("# source: ", R.version.string), paste0("# call: ", call)), con)
  close(con)
}
put <- function(df, name, call) {
  f <- file.path(out, name)
  hdr(f, call)
  suppressWarnings(write.table(df, f, sep = ",", row.names = FALSE, quote = FALSE, append = TRUE, na = ""))
}
put(datasets::trees, "trees.csv", "datasets::trees")
# Mean and standard deviation of Sepal.Length and Petal.Length per species.
m <- aggregate(cbind(Sepal.Length, Petal.Length) ~ Species, datasets::iris, mean)
s <- aggregate(cbind(Sepal.Length, Petal.Length) ~ Species, datasets::iris, sd)
put(data.frame(x = m$Sepal.Length, y = m$Petal.Length, xerr = s$Sepal.Length, yerr = s$Petal.Length),
    "iris_means_sd.csv", "aggregate(cbind(Sepal.Length, Petal.Length) ~ Species, iris, mean / sd)")
# Wind direction (degrees from north, 10-degree steps) and speed of the first 30 days of airquality.
set <- datasets::airquality[1:30, ]
put(data.frame(direction = (seq_len(30) * 37) %% 360, speed = set$Wind), "wind.csv",
    "direction (1:30 * 37) %% 360, speed airquality$Wind[1:30]")
put(datasets::USArrests[c("Alabama", "Alaska", "Arizona", "Vermont"), ], "usarrests4.csv",
    "datasets::USArrests[c('Alabama', 'Alaska', 'Arizona', 'Vermont'), ]")
