package velkjni.tests;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** Runs a reference script with the system's python3 (NetworkX, NumPy, SciPy) and answers its output lines. */
public final class Python {
    private Python() {}

    public static List<String> run(String script, String input) throws IOException, InterruptedException {
        Process process = new ProcessBuilder("/usr/bin/python3", "-c", script).redirectErrorStream(true).start();
        process.getOutputStream().write(input.getBytes(StandardCharsets.UTF_8));
        process.getOutputStream().close();
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        try (InputStream stream = process.getInputStream()) {
            stream.transferTo(bytes);
        }
        String text = bytes.toString(StandardCharsets.UTF_8);
        if (process.waitFor() != 0) throw new IOException("python3 failed:\n" + text);
        List<String> lines = new ArrayList<>();
        for (String line : text.split("\n"))
            if (!line.isEmpty()) lines.add(line);
        return lines;
    }

    /** The numbers of a line "name v1 v2 ...". */
    public static double[] numbers(List<String> lines, String name) {
        for (String line : lines) {
            String[] parts = line.trim().split("\\s+");
            if (!parts[0].equals(name)) continue;
            double[] values = new double[parts.length - 1];
            for (int i = 1; i < parts.length; ++i) values[i - 1] = Double.parseDouble(parts[i]);
            return values;
        }
        throw new IllegalArgumentException("No line " + name);
    }
}
