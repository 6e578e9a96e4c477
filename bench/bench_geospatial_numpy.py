#!/usr/bin/python3
# NumPy's time for the distance matrix that bench_geospatial computes: the
# vectorised haversine (statute miles) between all places read from the file
# the benchmark writes (VELK_BENCH_GEO_PLACES or the first argument, default
# /tmp/velk_bench_geo_places.txt). Loading is not timed.
import os
import sys
import time

import numpy as np

path = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("VELK_BENCH_GEO_PLACES", "/tmp/velk_bench_geo_places.txt")
places = np.loadtxt(path).reshape(-1, 2)
times = []
for _ in range(5):
    start = time.perf_counter()
    lat = np.radians(places[:, 0])
    lon = np.radians(places[:, 1])
    dlat = np.sin((lat[:, None] - lat[None, :]) / 2)
    dlon = np.sin((lon[:, None] - lon[None, :]) / 2)
    h = np.minimum(1.0, dlat ** 2 + np.cos(lat)[:, None] * np.cos(lat)[None, :] * dlon ** 2)
    distances = (2 * np.arcsin(np.sqrt(h)) * 60 * 180 / np.pi * 1.150779448).astype(np.float32)
    times.append(time.perf_counter() - start)
print("numpy haversine, %d places: %.1f ms (best of 5)" % (len(places), min(times) * 1000))
