# The first 60 events of R's quakes data set (Fiji), for the map view's demo:
# Rscript tests/reference/mapdemo_quakes.R > tests/data/geometry/map_quakes.csv
q <- head(datasets::quakes, 60)
cat("# R datasets::quakes, first 60 rows: lat, long, mag;", R.version.string, "\n")
cat("lat,long,mag\n")
write.table(q[, c("lat", "long", "mag")], sep = ",", row.names = FALSE, col.names = FALSE)
