package velkjni.tests;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

/** The resident memory of this process, as the kernel reports it in its per-process status. */
public final class ResidentMemory {
    private ResidentMemory() {}

    /** Bytes resident now. */
    public static long residentBytes() throws IOException {
        String status = new String(Files.readAllBytes(Paths.get("/proc/self/status")), StandardCharsets.US_ASCII);
        return parseVmRss(status);
    }

    /** The VmRSS line of a status text in bytes; IllegalArgumentException when it is missing or unreadable. */
    public static long parseVmRss(String status) {
        for (String line : status.split("\n")) {
            if (!line.startsWith("VmRSS:")) continue;
            String[] parts = line.substring("VmRSS:".length()).trim().split("\\s+");
            if (parts.length != 2 || !parts[1].equals("kB"))
                throw new IllegalArgumentException("Unreadable VmRSS line: " + line);
            return Long.parseLong(parts[0]) * 1024L;
        }
        throw new IllegalArgumentException("No VmRSS line in the process status");
    }
}
