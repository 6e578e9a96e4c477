#!/usr/bin/python3
# NumPy's time for the statistics that bench_spatial_patterns computes on
# the same data (VELK_BENCH_SPATIAL_DATA or the first argument, default
# /tmp/velk_bench_spatial.txt): the place distances (haversine, statute
# miles), the agent distances as averages over their place pairs, weights
# 1 / d, then per attribute Moran's I, Geary's C, the local values and the
# 10-bin covariance variogram. Loading is not timed. bench/peers.py imports
# load() and statistics() for its NumPy row.
import os
import sys
import time

import numpy as np


def load(path):
    """The places (latitude, longitude), each agent's places and its attribute values."""
    with open(path) as f:
        lines = f.read().split("\n")
    split = lines.index("agents")
    places = np.array([[float(v) for v in line.split()] for line in lines[1:split] if line.strip()])
    placesOf, values = [], []
    for line in lines[split + 1:]:
        if not line.strip():
            continue
        parts = line.split()
        k = int(parts[0])
        placesOf.append([int(p) for p in parts[1:1 + k]])
        values.append([float(v) for v in parts[1 + k:]])
    return places, placesOf, np.array(values)


def statistics(places, placesOf, values):
    """Per attribute: Moran's I, Geary's C, the local values and the variogram."""
    n = len(placesOf)
    lat = np.radians(places[:, 0])
    lon = np.radians(places[:, 1])
    dlat = np.sin((lat[:, None] - lat[None, :]) / 2)
    dlon = np.sin((lon[:, None] - lon[None, :]) / 2)
    h = np.minimum(1.0, dlat ** 2 + np.cos(lat)[:, None] * np.cos(lat)[None, :] * dlon ** 2)
    L = np.degrees(2 * np.arcsin(np.sqrt(h))) * 60 * 1.150779448
    # Average place distance: membership rows normalised to 1 / count.
    A = np.zeros((n, len(places)))
    for i, ps in enumerate(placesOf):
        A[i, ps] = 1.0 / len(ps)
    D = A @ L @ A.T
    off = ~np.eye(n, dtype=bool)
    W = np.where(off & (D > 0), 1.0 / np.where(D > 0, D, 1), 0.0)
    S = W.sum()
    width = (D[off].max() + 1) / 10
    bins = np.minimum((D / width).astype(int), 9)
    out = []
    for x in values.T:
        z = x - x.mean()
        var = x.var()
        M = z @ W @ z
        G = (W * (x[:, None] - x[None, :]) ** 2).sum()
        local = z * (W @ z) / var
        zz = np.outer(z, z)[off]
        b = bins[off]
        variogram = np.bincount(b, zz, 10) / np.maximum(np.bincount(b, None, 10), 1) / var
        out.append((M / (S * var), (n - 1) * G / (2 * n * S * var), local, variogram))
    return out


if __name__ == "__main__":
    path = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("VELK_BENCH_SPATIAL_DATA", "/tmp/velk_bench_spatial.txt")
    places, placesOf, values = load(path)
    times = []
    for _ in range(3):
        start = time.perf_counter()
        statistics(places, placesOf, values)
        times.append(time.perf_counter() - start)
    print("numpy spatial statistics, %d agents, %d places, %d attributes: %.1f ms (best of 3)"
          % (len(placesOf), len(places), values.shape[1], min(times) * 1000))
