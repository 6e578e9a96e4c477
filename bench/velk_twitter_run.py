#!/usr/bin/python3
"""Whole-process benchmark of the social-media report: velk with "twitter"
(HTML) on a generated social-media meta-network of TWEETS tweets and AGENTS
agents (a third of the tweets are retweets, with mentions, hashtags, words
and locations), once as one network and once as a series of three networks
(the tweets split by date). Prints wall time, CPU time and peak resident
memory of each velk process and the number of pages it wrote.

  bench/velk_twitter_run.py --velk build/release/cli/velk
  bench/velk_twitter_run.py --tweets 10000 --agents 1000
"""

import argparse
import os
import random
import shutil
import sys
import tempfile
import time
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from velk_vs_igraph import ROOT, measure  # noqa: E402


def generate(tweets, agents, seed):
    """The tweets as (sender, retweeted original or None, mentions, hashtags, words, location)."""
    rnd = random.Random(seed)
    rows = []
    for t in range(tweets):
        sender = min(int(rnd.paretovariate(1.2)) - 1, agents - 1)
        sender = rnd.randrange(agents) if rnd.random() < 0.7 else sender
        original = rnd.randrange(t) if t > 0 and rnd.random() < 0.33 else None
        mentions = rnd.sample(range(agents), rnd.randrange(3))
        hashtags = rnd.sample(range(500), rnd.randrange(3))
        words = rnd.sample(range(2000), 1 + rnd.randrange(5))
        location = rnd.randrange(50) if rnd.random() < 0.1 else None
        rows.append((sender, original, mentions, hashtags, words, location))
    return rows


def write_network(path, network_id, rows, indices, agents, date):
    tweet_ids = set(indices)
    with open(path, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<DynamicNetwork><MetaNetwork id=%s>' % quoteattr(network_id))
        out.write('<properties><property id="importFile" type="text" value="bench.json"/>'
                  '<property id="importFileFormat" type="text" value="json"/>'
                  '<property id="importAggregationPeriod" type="text" value="day"/>'
                  '<property id="firstTweetDate" type="text" value="%s"/>'
                  '<property id="lastTweetDate" type="text" value="%s"/></properties><nodes>' % (date, date))
        out.write('<nodeclass type="agent" id="Agent"><propertyIdentities>'
                  '<propertyIdentity id="NUMBER_FOLLOWERS" type="number" singleValued="true"/>'
                  '<propertyIdentity id="IS_VERIFIED" type="number" singleValued="true"/></propertyIdentities>')
        rnd = random.Random(len(indices))
        for a in range(agents):
            out.write('<node id="u%d"><properties><property id="NUMBER_FOLLOWERS" value="%d"/>'
                      '<property id="IS_VERIFIED" value="%d"/></properties></node>'
                      % (a, rnd.randrange(5000), 1 if a % 97 == 0 else 0))
        out.write('</nodeclass><nodeclass type="event" id="Tweet"><propertyIdentities>'
                  '<propertyIdentity id="MESSAGE" type="text" singleValued="true"/>'
                  '<propertyIdentity id="LANGUAGE" type="categoryText" singleValued="true"/></propertyIdentities>')
        for t in indices:
            out.write('<node id="%d"><properties><property id="MESSAGE" value="message %d"/>'
                      '<property id="LANGUAGE" value="%s"/></properties></node>' % (t, t, "en" if t % 3 else "fr"))
        out.write('</nodeclass><nodeclass type="knowledge" id="Hashtag">')
        out.write("".join('<node id="#h%d"/>' % h for h in range(500)))
        out.write('</nodeclass><nodeclass type="knowledge" id="Word">')
        out.write("".join('<node id="w%d"/>' % w for w in range(2000)))
        out.write('</nodeclass><nodeclass type="location" id="Location"><propertyIdentities>'
                  '<propertyIdentity id="latitude" type="text" singleValued="true"/>'
                  '<propertyIdentity id="longitude" type="text" singleValued="true"/></propertyIdentities>')
        for place in range(50):
            out.write('<node id="p%d"><properties><property id="latitude" value="%.2f"/>'
                      '<property id="longitude" value="%.2f"/></properties></node>'
                      % (place, -40 + place, -100 + 2 * place))
        out.write('</nodeclass></nodes><networks>')

        def graph(graph_id, source, source_type, target, target_type, links):
            out.write('<network sourceType="%s" source="%s" targetType="%s" target="%s" id="%s" isDirected="true" '
                      'isBinary="true" allowSelfLoops="false">' % (source_type, source, target_type, target, graph_id))
            out.write("".join('<link source=%s target=%s/>' % (quoteattr(s), quoteattr(t)) for s, t in links))
            out.write('</network>')

        graph("Agent x Tweet - Sender", "Agent", "agent", "Tweet", "event",
              [("u%d" % rows[t][0], str(t)) for t in indices])
        graph("Tweet x Tweet - Retweeted-By", "Tweet", "event", "Tweet", "event",
              [(str(rows[t][1]), str(t)) for t in indices if rows[t][1] is not None and rows[t][1] in tweet_ids])
        graph("Tweet x Agent - Mentions", "Tweet", "event", "Agent", "agent",
              [(str(t), "u%d" % m) for t in indices for m in rows[t][2]])
        graph("Tweet x Hashtag", "Tweet", "event", "Hashtag", "knowledge",
              [(str(t), "#h%d" % h) for t in indices for h in rows[t][3]])
        graph("Tweet x Word", "Tweet", "event", "Word", "knowledge",
              [(str(t), "w%d" % w) for t in indices for w in rows[t][4]])
        graph("Tweet x Location", "Tweet", "event", "Location", "location",
              [(str(t), "p%d" % rows[t][5]) for t in indices if rows[t][5] is not None])
        out.write('</networks></MetaNetwork></DynamicNetwork>\n')


def run(args, directory, networks):
    out_dir = os.path.join(directory, "velk_out")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    inputs = "".join('<metaMatrix id="%s" filename="%s.xml"/>' % (n, n) for n in networks)
    with open(os.path.join(directory, "bench_script.xml"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<velkScript><input>%s</input><output>'
                  '<measures allMeasures="true"/><reports><report id="twitter" filename="velk_out/twitter">'
                  '<formats><format>html</format></formats></report></reports></output></velkScript>\n' % inputs)
    command = [os.path.abspath(args.velk), "-m", os.path.abspath(args.catalogue), "-s", "bench_script.xml",
               "-l", "velk_out/velk_log.txt"]
    wall, cpu, rss = measure(command, directory, os.path.join(directory, "velk_console_%d.txt" % len(networks)))
    pages = sum(1 for _, _, files in os.walk(out_dir) for f in files if f.endswith(".html"))
    return wall, cpu, rss, pages


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tweets", type=int, default=100000)
    parser.add_argument("--agents", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--velk", default=os.path.join(ROOT, "build", "release", "cli", "velk"),
                        help="the velk executable (a Release build)")
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "velkLib", "data", "velk_xml_measures.xml"))
    parser.add_argument("--workdir", help="keep the generated files and outputs here (default: a temporary directory)")
    args = parser.parse_args()
    if not os.access(args.velk, os.X_OK):
        sys.exit("no velk executable at %s (build the Release target velk, or pass --velk)" % args.velk)

    directory = args.workdir or tempfile.mkdtemp(prefix="velk_twitter_")
    start = time.monotonic()
    rows = generate(args.tweets, args.agents, args.seed)
    write_network(os.path.join(directory, "all.xml"), "all", rows, list(range(args.tweets)), args.agents,
                  "2021-01-01")
    third = args.tweets // 3
    bounds = [(0, third), (third, 2 * third), (2 * third, args.tweets)]
    for k, (low, high) in enumerate(bounds):
        write_network(os.path.join(directory, "p%d.xml" % k), "p%d" % k, rows, list(range(low, high)), args.agents,
                      "2021-01-0%d" % (k + 1))
    print("network: %d tweets, %d agents (generated in %.1f s) in %s"
          % (args.tweets, args.agents, time.monotonic() - start, directory))
    print("%-16s %12s %12s %14s %8s" % ("run", "wall (s)", "cpu (s)", "peak RSS (MiB)", "pages"))
    failed = False
    for label, networks in (("one network", ["all"]), ("series of three", ["p0", "p1", "p2"])):
        wall, cpu, rss, pages = run(args, directory, networks)
        print("%-16s %12.2f %12.2f %14.1f %8d" % (label, wall, cpu, rss, pages))
        failed = failed or pages == 0
    if failed:
        sys.exit("a run wrote no pages; see the velk_console_*.txt files in %s" % directory)


if __name__ == "__main__":
    main()
