# R's iris measurements for the group overlay tests: Sepal.Length,
# Petal.Length and the species number 1..3, in row order. Run once from the
# repository root with Rscript; writes tests/data/graph/iris_r.csv.
con <- file("tests/data/graph/iris_r.csv", "w")
writeLines(c(sprintf("# source: %s", R.version.string),
             "# call: datasets::iris[, c(\"Sepal.Length\", \"Petal.Length\")], as.integer(iris$Species)"), con)
write.csv(data.frame(sepal = iris$Sepal.Length, petal = iris$Petal.Length, species = as.integer(iris$Species)),
          con, row.names = FALSE, quote = FALSE)
close(con)
