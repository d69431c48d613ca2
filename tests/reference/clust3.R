# Reference values for density-based clustering and the two classifiers:
# dbscan::dbscan and kNNdist on faithful; class::knn and knn.cv on iris
# jittered (the first seed from 1 whose neighbour votes have no ties for
# K = 1, 3, 5, since R breaks vote ties at random) with every tenth row
# unknown; e1071::naiveBayes on iris with every tenth row unknown, its
# predictions and a leave-one-out loop.
#   Rscript tests/reference/clust3.R
# Writes tests/data/multivariate/dbscan_faithful_r.csv, knn_iris_r.csv and
# naivebayes_iris_r.csv.
suppressMessages({library(dbscan); library(class); library(e1071)})
out <- "tests/data/multivariate/"
ver <- paste0(R.version.string, ", dbscan ", packageVersion("dbscan"), ", class ", packageVersion("class"),
              ", e1071 ", packageVersion("e1071"))
fmt <- function(x) trimws(formatC(x, digits = 17, format = "g"))
write <- function(file, call, df) {
  f <- paste0(out, file)
  writeLines(c(paste("# source:", ver), paste("# call:", call)), f)
  suppressWarnings(write.table(df, f, append = TRUE, sep = ",", row.names = FALSE, quote = FALSE))
}
x <- as.matrix(faithful)
pairs <- list(c(2, 5), c(1, 3), c(3, 10), c(5, 20), c(0.5, 4))
d <- NULL
for (p in pairs) {
  cl <- dbscan(x, eps = p[1], minPts = p[2])$cluster
  cl[cl == 0] <- -1
  kd <- sort(kNNdist(x, k = p[2] - 2))
  d <- rbind(d, data.frame(eps = p[1], minpts = p[2], kind = 1, i = seq_along(cl), value = cl),
             data.frame(eps = p[1], minpts = p[2], kind = 2, i = seq_along(kd), value = fmt(kd)))
}
write("dbscan_faithful_r.csv", "dbscan(faithful, eps, minPts)$cluster with 0 written -1 (kind 1); sort(kNNdist(faithful, k = minPts - 2)) (kind 2)", d)

unknown <- seq(10, 150, by = 10)
votesTie <- function(train, cl, test, k) {
  any(apply(test, 1, function(r) {
    o <- order(sqrt(colSums((t(train) - r)^2)))[1:k]
    v <- sort(table(cl[o]), decreasing = TRUE)
    length(v) > 1 && v[1] == v[2]
  }))
}
for (seed in 1:100) {
  set.seed(seed)
  X <- as.matrix(iris[, 1:4]) + matrix(runif(600, -0.05, 0.05), 150, 4)
  train <- X[-unknown, ]; cl <- iris$Species[-unknown]; test <- X[unknown, ]
  ties <- FALSE
  for (k in c(3, 5)) {
    ties <- ties || votesTie(train, cl, test, k)
    ties <- ties || any(sapply(seq_len(nrow(train)), function(i) votesTie(train[-i, ], cl[-i], train[i, , drop = FALSE], k)))
  }
  if (!ties) break
}
k <- NULL
for (K in c(1, 3, 5)) {
  pred <- knn(train, test, cl, k = K)
  pc <- 100 * mean(knn.cv(train, cl, k = K) == cl)
  k <- rbind(k, data.frame(K = K, kind = 1, i = unknown, value = as.integer(pred)),
             data.frame(K = K, kind = 2, i = 1, value = fmt(pc)))
}
k <- rbind(k, data.frame(K = 0, kind = 0, i = 1:600, value = fmt(as.vector(X))))
write("knn_iris_r.csv", paste0("iris[, 1:4] + runif(600, -0.05, 0.05) after set.seed(", seed, ") (kind 0, column-major); rows 10, 20, ... unknown; knn(train, test, cl, k = K) as 1..3 (kind 1), 100 * mean(knn.cv(train, cl, k = K) == cl) (kind 2)"), k)

tr <- iris[-unknown, ]
nb <- naiveBayes(Species ~ ., data = tr)
pred <- predict(nb, iris[unknown, 1:4])
loo <- sapply(seq_len(nrow(tr)), function(i) as.integer(predict(naiveBayes(Species ~ ., data = tr[-i, ]), tr[i, 1:4])))
pc <- 100 * mean(loo == as.integer(tr$Species))
write("naivebayes_iris_r.csv", "predict(naiveBayes(Species ~ ., data = iris[-unknown, ]), iris[unknown, 1:4]) as 1..3 (kind 1) for unknown rows 10, 20, ...; 100 * mean of the leave-one-out predictions == Species (kind 2)",
      rbind(data.frame(kind = 1, i = unknown, value = as.integer(pred)), data.frame(kind = 2, i = 1, value = fmt(pc))))
cat("seed", seed, "\n")
