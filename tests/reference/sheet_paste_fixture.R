# Writes tests/data/shell/iris_sheet.tsv: twelve rows of R's iris data set as
# a block to paste at grid cell (1, 1) with both attribute sets shown: the
# type row, the name row, then per row its colour, symbol and name before the
# data (a Group column, four measurements and a Binary column).
# Run from the repository's root: Rscript tests/reference/sheet_paste_fixture.R
rows <- c(1:4, 51:54, 101:104)
d <- iris[rows, ]
colours <- c(setosa = "Red", versicolor = "Green", virginica = "Blue")
symbols <- c("Dot", "Fill square", "Triangle", "Image 1", "Label text", "Star",
             "Diamond", "Fill diamond", "O", "X", "Plus", "Inv. triang")
large <- as.integer(d$Petal.Length > 4)
lines <- c(
  paste(c("", "", "", "Group", "-", "-", "-", "-", "Binary"), collapse = "\t"),
  paste(c("", "", "", "Species", names(iris)[1:4], "Large"), collapse = "\t"))
for (i in seq_along(rows)) {
  sp <- as.character(d$Species[i])
  lines <- c(lines, paste(c(colours[[sp]], symbols[i], paste0(sp, "-", rows[i]), sp,
                            format(d$Sepal.Length[i]), format(d$Sepal.Width[i]),
                            format(d$Petal.Length[i]), format(d$Petal.Width[i]), large[i]),
                          collapse = "\t"))
}
writeLines(lines, "tests/data/shell/iris_sheet.tsv", sep = "\n")
