package velkjni.tests;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import org.junit.Test;

public class ResidentMemoryTest {
    @Test
    public void readsTheVmRssLineInBytes() {
        String status = "Name:\tjava\nVmPeak:\t  999 kB\nVmRSS:\t   12345 kB\nThreads:\t7\n";
        assertEquals(12345L * 1024L, ResidentMemory.parseVmRss(status));
    }

    @Test
    public void aMissingOrOddLineFails() {
        assertThrows(IllegalArgumentException.class, () -> ResidentMemory.parseVmRss("Name:\tjava\n"));
        assertThrows(IllegalArgumentException.class, () -> ResidentMemory.parseVmRss("VmRSS:\t12 MB\n"));
    }

    @Test
    public void touchingMemoryRaisesTheLiveValue() throws Exception {
        long before = ResidentMemory.residentBytes();
        assertTrue(before > 0);
        // 64 MB written page by page must become resident.
        byte[] block = new byte[64 << 20];
        for (int i = 0; i < block.length; i += 4096) block[i] = 1;
        long after = ResidentMemory.residentBytes();
        assertTrue("before " + before + " after " + after, after - before > (32L << 20));
        assertEquals(1, block[4096]);
    }
}
